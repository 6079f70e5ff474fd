// The window renderer chosen at start-up from what is known without loading GL, and the
// option and environment variable that override it.
#include "app/desktop/RendererChoice.h"

#include <gtest/gtest.h>

using glimzo::chooseWindowRenderer;
using glimzo::RendererFacts;
using engine::WindowRenderer;

namespace {

// One row of the table: the facts go into chooseWindowRenderer, and both the renderer and the
// reason that come back are checked. The reason is matched by a fragment, so the words around it
// may change without breaking a row.
struct ChoiceCase {
    const char* what;
    RendererFacts facts;
    WindowRenderer want;
    const char* reasonMentions;
};

class RendererChoice : public ::testing::TestWithParam<ChoiceCase> {};

// The three flags are neighbouring bools, so swapping two still compiles. Their order is forced,
// node, direct.
RendererFacts facts(const char* option, const char* env, bool forced, bool node, bool direct) {
    RendererFacts f;
    f.option = option;
    f.renderDriverEnv = env;
    f.softwareGlForced = forced;
    f.gpuRenderNode = node;
    f.displayDirectRendering = direct;
    return f;
}

}  // namespace

// Checking the reason as well as the kind matters because several rows expect Software: with both
// overrides empty, only the text tells a missing render node from missing direct rendering.
TEST_P(RendererChoice, FollowsTheOverridesThenWhatTheMachineOffers) {
    const ChoiceCase& k = GetParam();
    const auto choice = chooseWindowRenderer(k.facts);
    EXPECT_EQ(choice.kind, k.want) << k.what;
    EXPECT_NE(choice.reason.find(k.reasonMentions), std::string::npos)
        << k.what << ": expected the reason to mention '" << k.reasonMentions << "', got '" << choice.reason << "'";
}

// The rows fix the precedence by making the inputs disagree. Option "software" must win over the
// variable "opengl" on a GPU machine, and "opengl" in the variable must win although GL is forced
// to software and there is no render node. The forced row keeps node and direct true, so that only
// the flag can lead to Software.
INSTANTIATE_TEST_SUITE_P(
    Table, RendererChoice,
    ::testing::Values(
        ChoiceCase{"GPU with direct rendering", facts("", "", false, true, true), WindowRenderer::Accelerated, "GPU"},
        ChoiceCase{"no render node", facts("", "", false, false, true), WindowRenderer::Software, "render node"},
        ChoiceCase{"virtual X server on a GPU machine", facts("", "", false, true, false), WindowRenderer::Software,
                   "direct rendering"},
        ChoiceCase{"GL forced to software", facts("", "", true, true, true), WindowRenderer::Software,
                   "LIBGL_ALWAYS_SOFTWARE"},
        ChoiceCase{"option gl without a GPU", facts("gl", "", false, false, false), WindowRenderer::Accelerated,
                   "--renderer gl"},
        ChoiceCase{"option software on a GPU", facts("software", "opengl", false, true, true),
                   WindowRenderer::Software, "--renderer software"},
        ChoiceCase{"SDL_RENDER_DRIVER software", facts("", "software", false, true, true), WindowRenderer::Software,
                   "SDL_RENDER_DRIVER=software"},
        ChoiceCase{"SDL_RENDER_DRIVER names a GL driver", facts("", "opengl", true, false, false),
                   WindowRenderer::Accelerated, "SDL_RENDER_DRIVER=opengl"},
        ChoiceCase{"option gles2 without a GPU", facts("gles2", "", true, false, false), WindowRenderer::Gles2,
                   "--renderer gles2"},
        ChoiceCase{"SDL_RENDER_DRIVER opengles2, as on a phone", facts("", "opengles2", true, false, false),
                   WindowRenderer::Gles2, "SDL_RENDER_DRIVER=opengles2"},
        ChoiceCase{"option gl before SDL_RENDER_DRIVER opengles2", facts("gl", "opengles2", false, true, true),
                   WindowRenderer::Accelerated, "--renderer gl"}));
