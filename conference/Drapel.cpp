// libdrapel.so: the warehouse conference library. Loading it registers IDrapel and
// IZeltoConfEntrada and nothing else; the host's warm-up makes an installation's attachments ready.
#include "conference/PravikIntf.h"
#include "conference/UAquecimento.h"
#include "conference/ZeltoConfEntradaIntf.h"
#include "foundation/webmodule/UDataModule.h"

ERP_DEFINE_SERVICE_LIBRARY("Drapel", drapel::AquecerInstalacao, drapel::RegistrarIDrapel,
                           drapel::RegistrarIZeltoConfEntrada)
