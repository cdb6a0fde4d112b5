#include "print_render.h"
