#include "print_dialog.h"
