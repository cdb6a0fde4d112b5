#include "printer_setup.h"
