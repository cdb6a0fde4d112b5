#include "paper_names.h"
