#include "print_cli.h"
