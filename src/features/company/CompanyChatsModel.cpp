#include "CompanyChatsModel.h"
