// The state machine's switching rules, with states that record what happens to them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/flow/StateMachine.h"

namespace {

// Checks when the state machine enters, updates and exits its states, by letting recording states
// write their calls into one journal. The journal is shared, so its lines give the order of calls
// across states, and an enter line also holds the id the machine reports at that moment. The
// fixture registers menu, stage and play as ids 0, 1 and 2; the last test uses a machine with no
// states.
struct Journal {
    std::vector<std::string> lines;
};

class RecordingState : public State {
public:
    RecordingState(Journal& j, std::string n, StateMachine*& m) : journal(j), name(std::move(n)), machine(m) {}
    void onEnter() override {
        journal.lines.push_back("enter " + name + " (current " + std::to_string(machine->getCurStateId()) + ")");
    }
    void onUpdate(float) override { journal.lines.push_back("update " + name); }
    void onExit() override { journal.lines.push_back("exit " + name); }

private:
    Journal& journal;
    std::string name;
    StateMachine*& machine;
};

class StateMachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        machine = new StateMachine();
        machine->init();
        for (const char* n : {"menu", "stage", "play"}) {
            auto* s = new RecordingState(journal, n, machine);
            machine->addState(s, count++, nullptr);
            s->release();  // the machine holds it now
        }
    }
    // The journal and the machine pointer are members that outlive this call, so the references
    // the states keep still hold while the machine lets go of them.
    void TearDown() override { machine->release(); }

    int count = 0;
    Journal journal;
    StateMachine* machine = nullptr;
};

TEST_F(StateMachineTest, NoStateIsCurrentUntilTheInitialOneIsSet) {
    EXPECT_EQ(machine->getCurStateId(), -1);
    machine->update(1.f / 60);
    EXPECT_TRUE(journal.lines.empty());
    machine->setInitislState(0);
    // Unlike a change, the initial state is current already while it is entered.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"enter menu (current 0)"}));
    EXPECT_EQ(machine->getCurStateId(), 0);
}

TEST_F(StateMachineTest, ChangeExitsThenEntersWhileTheOldStateIsStillReported) {
    machine->setInitislState(0);
    journal.lines.clear();
    machine->changeState(2);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"exit menu", "enter play (current 0)"}));
    EXPECT_EQ(machine->getCurStateId(), 2);
    machine->update(0.1f);
    EXPECT_EQ(journal.lines.back(), "update play");
}

TEST_F(StateMachineTest, ChangeToTheCurrentStateOrAnUnknownIdDoesNothing) {
    machine->setInitislState(1);
    journal.lines.clear();
    machine->changeState(1);
    // Only ids 0 to 2 are registered, so 7 and -1 lie beyond either end.
    machine->changeState(7);
    machine->changeState(-1);
    // The message is built only when the check fails, that is with at least one line, so front()
    // is not reached on an empty journal.
    EXPECT_TRUE(journal.lines.empty()) << "got " << journal.lines.size() << " calls, first: " << journal.lines.front();
    EXPECT_EQ(machine->getCurStateId(), 1);
}

TEST(StateMachineEmpty, ReportsNoCurrentState) {
    StateMachine machine;
    machine.init();
    // No state was added under id 0, so the machine stays without a current one.
    machine.setInitislState(0);
    EXPECT_EQ(machine.getCurStateId(), -1);
}

}  // namespace
