/*
 * Registers no routes for the company, hosting and update areas.
 */
#include "Routes.h"
namespace sovra::standin {
void registerCompanyRoutes(Router &, DemoState &) {}
void registerHostingRoutes(Router &, DemoState &) {}
void registerUpdateRoutes(Router &, DemoState &) {}
}
