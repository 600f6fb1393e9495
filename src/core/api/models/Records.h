#pragma once

// Every service record, for code that needs many of them.
//
// Conventions shared by all records (namespace sovra):
// - Immutable values: built by a static parse (or from their Fields struct),
//   read through const getters; a parse never fails on a missing key.
// - Optional fields are std::optional; lists are QList<T>.
// - Records that views patch have copyWith(const Changes &) where Changes is a
//   struct of std::optional members (plus clear flags where a field can be
//   emptied), written with designated initialisers, e.g.
//   summary.copyWith({.isStarred = true}).
// - A strict field (text or list) holding another kind throws sovra::FormatError.
// - QML: every record is a Q_GADGET with read-only properties; lists are
//   QVariantLists of gadgets and optional values are undefined when absent
//   (see QmlRecords.h).

#include "core/api/models/AccountRecords.h"
#include "core/api/models/CompanyRecords.h"
#include "core/api/models/FormatError.h"
#include "core/api/models/JsonRead.h"
#include "core/api/models/MailRecords.h"
#include "core/api/models/Paging.h"
#include "core/api/models/PeopleRecords.h"
#include "core/api/models/QmlRecords.h"
#include "core/api/models/TaskRecords.h"
