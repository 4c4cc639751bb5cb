#include <unistd.h>
#include "base/rect.h"
