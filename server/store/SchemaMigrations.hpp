#pragma once
// Creates and upgrades the schema one numbered step at a time; schema_version remembers
// the last step applied, so opening an older file brings it up to date.
#include "server/store/Database.hpp"

namespace server {

class SchemaMigrations {
public:
    static int latestVersion();
    // Applies every step newer than the file's version up to target, each in its own transaction.
    static void apply(Database& db, int target = latestVersion());
    static int currentVersion(Database& db);
};

}  // namespace server
