#include "cups_queue.h"
