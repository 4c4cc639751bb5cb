#pragma once
#include "display/layer.h"
