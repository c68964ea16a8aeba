#pragma once

// An id and a name: a customer, or a power plant offered as a price source.

#include "models/record_support.h"

#define ZORVEK_CUSTOMER_LIST_SIMPLE_ENTITY_FIELDS(X)                                                                   \
    X(RecordId, id, {})                                                                                                \
    X(QString, name, {})

class CustomerListSimpleEntity
{
public:
    ZORVEK_RECORD_FIELDS(ZORVEK_CUSTOMER_LIST_SIMPLE_ENTITY_FIELDS)

    static std::optional<CustomerListSimpleEntity> fromJson(const nlohmann::ordered_json &json);
    nlohmann::ordered_json toJson() const;
    friend bool operator==(const CustomerListSimpleEntity &, const CustomerListSimpleEntity &) = default;
};
