#pragma once
#include "base/rect.h"
#include "display/layer_tween.h"
