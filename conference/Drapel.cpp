// libdrapel.so: the warehouse conference library. Loading it registers IDrapel and
// IZeltoConfEntrada and nothing else.
#include "conference/PravikIntf.h"
#include "conference/ZeltoConfEntradaIntf.h"
#include "foundation/webmodule/UDataModule.h"

ERP_DEFINE_SERVICE_LIBRARY("Drapel", drapel::RegistrarIDrapel, drapel::RegistrarIZeltoConfEntrada)
