#include "ManagerDashboardModel.h"
