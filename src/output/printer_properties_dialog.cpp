#include "printer_properties_dialog.h"
