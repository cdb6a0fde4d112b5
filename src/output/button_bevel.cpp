#include "button_bevel.h"
