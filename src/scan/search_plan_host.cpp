// The plan of the host's searches (dos_services.h): the tree walk's searches skip what the
// tree never shows.
#include "scan/dos_services.h"

uint8_t host_search_plan = PLAN_LISTING;

void plan_searches(uint8_t plan) { host_search_plan = plan; }
