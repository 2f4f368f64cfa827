#pragma once
// The summary workbook's tests still stand beside the package layer's and include it from
// here; it lives in output/reports/. Goes when those tests move to tests/output/reports/.
#include "output/reports/SummaryWorkbook.h"
