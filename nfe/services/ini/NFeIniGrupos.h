#pragma once
// The groups of the NF-e INI form, read and written in the layout's order by NFeIni.cpp:
// identification and parties (NFeIniIde.cpp), items (NFeIniItens.cpp), totals and the closing
// groups (NFeIniTotais.cpp).
#include "nfe/model/NFeModel.h"
#include "nfe/services/ini/NFeIni.h"
#include "nfe/services/ini/NFeIniCampos.h"

namespace nfe::ini {

void LerIdentificacao(TNFe& NFe, const TLeitorIni& L, const TConfiguracaoNFeIni& Configuracao);
void LerPartes(TNFe& NFe, const TLeitorIni& L);
void LerItens(TNFe& NFe, const TLeitorIni& L);
void LerTotais(TNFe& NFe, const TLeitorIni& L);
void LerFechamento(TNFe& NFe, const TLeitorIni& L);

void EscreverIdentificacao(const TNFe& NFe, TEscritorIni& E);
void EscreverPartes(const TNFe& NFe, TEscritorIni& E);
void EscreverAutXML(const TNFe& NFe, TEscritorIni& E);
void EscreverItens(const TNFe& NFe, TEscritorIni& E);
void EscreverTotais(const TNFe& NFe, TEscritorIni& E);
void EscreverFechamento(const TNFe& NFe, TEscritorIni& E);

}  // namespace nfe::ini
