#include "printer_settings.h"
