#pragma once
// The database layer in one include: Database, Transaction, Query, Field,
// Error, executeScript.
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Script.h"
