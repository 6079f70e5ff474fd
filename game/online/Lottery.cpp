#include "game/online/Lottery.h"

Lottery* Lottery::getInstance() {
    static Lottery instance;
    return &instance;
}

Challenge* Challenge::getInstance() {
    static Challenge instance;
    return &instance;
}

Solts* Solts::getInstance() {
    static Solts instance;
    return &instance;
}
