#include "engine/diagnostics/ClickTarget.h"
