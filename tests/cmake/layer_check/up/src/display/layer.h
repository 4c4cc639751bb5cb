#pragma once
#include "base/rect.h"
