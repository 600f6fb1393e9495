#include "CompanyScreenModel.h"
