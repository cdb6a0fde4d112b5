#include "print_commands.h"
