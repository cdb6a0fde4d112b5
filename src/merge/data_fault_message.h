// A data file's fault as the window says it, in Japanese, with the line
// it is on: "7 行目: 項目が 3 個あります（見出し行は 4 個）".
#pragma once

#include "data_file.h"

#include <QString>

QString DataFaultMessage(const merge::DataError &error);
