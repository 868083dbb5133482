#pragma once
// Small pictures for the width step buttons and the magnifier button, drawn in code.

#include <QIcon>

enum class StepIcon { Minus4, Plus4, Minus16, Plus16, Magnifier };

[[nodiscard]] QIcon DrawStepIcon(StepIcon which);
