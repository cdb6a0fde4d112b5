#include "paper_setup_dialog.h"
