// libquenzo.so: the sales service library. Loading it registers IPravik and nothing
// else: no file is read and no database is opened until an operation runs.
#include "service/PravikIntf.h"
#include "foundation/webmodule/UDataModule.h"

ERP_DEFINE_SERVICE_LIBRARY("Quenzo", nullptr, quenzo::RegistrarIPravik)
