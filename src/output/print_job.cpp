#include "print_job.h"
