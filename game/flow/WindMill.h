// The windmill meter of stages 11 to 20: a quarter fills with each large removal and, when
// full, its button blows the cloud off the board. Depends on the play scene's root, whose
// HUD holds the meter's nodes.
#pragma once

namespace engine {
class Ref;
}
class MainLayer;

class WindMill {
public:
    explicit WindMill(MainLayer& layer) : layer_(layer) {}

    // Builds the meter's button into the prop menu (made here when the props have none yet).
    void createWindMill();
    // The meter counts in this stage: classic stages 11 to 20.
    bool getMillSure() const;
    void updateWindMill();
    void runMillCall();
    void setMillPercentage();
    void OnWindMillClicked(engine::Ref* sender);

private:
    MainLayer& layer_;
};
