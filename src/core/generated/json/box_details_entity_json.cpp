/*
 * Generates the container details' JSON conversion from the same field list as its members.
 */
#include "generated/json/box_details_entity_json.h"

ZORVEK_DEFINE_JSON_RECORD(BoxDetailsEntity, ZORVEK_BOX_DETAILS_ENTITY_FIELDS)
