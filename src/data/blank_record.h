// How much of the record in the buffer the user has filled in: the main
// window asks before it saves a record nobody typed anything into, and a
// second click of a double-click never saves a record without a name,
// organisation or address.
#pragma once

#include "data_set.h"

namespace data {

// No last or first name, organisation, street or city.
bool lacksNameAndAddress(const DataSet& dataSet);
// Nothing but what adding fills in by itself (country, date, the flags):
// every other stored field and the memo empty.
bool nothingTyped(const DataSet& dataSet, bool memoEmpty);

}  // namespace data
