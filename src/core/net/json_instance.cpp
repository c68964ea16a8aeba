/*
 * Compiles the ordered JSON class and its text-parsing forms once, here.
 */
#include "json_instance.h"

template class nlohmann::basic_json<nlohmann::ordered_map>;
// An empty prefix turns the header's extern declarations into these definitions.
ZORVEK_JSON_PARSE_FORMS(template)
