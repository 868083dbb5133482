#pragma once
// Small pictures for the width step buttons, the magnifier and the find-width button, drawn
// in code.

#include <QIcon>

enum class StepIcon { Minus4, Plus4, Minus16, Plus16, Magnifier, FindWidth };

[[nodiscard]] QIcon DrawStepIcon(StepIcon which);
