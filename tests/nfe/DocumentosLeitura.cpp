/*
 * Builds the text of Brazilian NF-e invoice XML in memory, from two constant texts, from rewrites
 * of a text the caller hands in, and from short documents put together out of fragments. The full
 * document joins the invoice constant and the protocol constant under one nfeProc root. The
 * rewriting functions go through one regex helper and change the spelling of the markup, such as
 * spacing, quotes or attribute order. Each function takes views at most and returns a new string,
 * so calls can be chained and share no mutable state. Order matters in a chain, because the
 * patterns look for exact spellings that an earlier rewrite may have changed.
 */
#include "DocumentosLeitura.h"

#include <regex>

namespace nfetest {

namespace {

constexpr std::string_view kNFe = R"(<NFe xmlns="http://www.portalfiscal.inf.br/nfe">
  <infNFe versao="4.00" Id="NFe35240311222333000181550010000010011123456780">
    <ide>
      <cUF>35</cUF>
      <cNF>12345678</cNF>
      <natOp>Venda de mercadoria &amp; servi&#231;o</natOp>
      <mod>55</mod>
      <serie>1</serie>
      <nNF>1001</nNF>
      <dhEmi>2024-03-15T10:20:30-03:00</dhEmi>
      <dhSaiEnt>2024-03-16T08:00:00-03:00</dhSaiEnt>
      <tpNF>1</tpNF>
      <idDest>2</idDest>
      <cMunFG>3550308</cMunFG>
      <tpImp>1</tpImp>
      <tpEmis>1</tpEmis>
      <cDV>0</cDV>
      <tpAmb>2</tpAmb>
      <finNFe>1</finNFe>
      <indFinal>0</indFinal>
      <indPres>9</indPres>
      <indIntermed>1</indIntermed>
      <procEmi>0</procEmi>
      <verProc>Quenzo 1.0</verProc>
      <dhCont>2024-03-15T09:00:00-03:00</dhCont>
      <xJust>Falha de comunicacao com a SEFAZ autorizadora</xJust>
      <NFref>
        <refNFe>35240211222333000181550010000009991123456781</refNFe>
      </NFref>
      <NFref>
        <refNF>
          <cUF>35</cUF>
          <AAMM>2312</AAMM>
          <CNPJ>45997418000153</CNPJ>
          <mod>01</mod>
          <serie>2</serie>
          <nNF>77</nNF>
        </refNF>
      </NFref>
      <NFref>
        <refNFP>
          <cUF>31</cUF>
          <AAMM>2401</AAMM>
          <CPF>11144477735</CPF>
          <IE>ISENTO</IE>
          <mod>04</mod>
          <serie>0</serie>
          <nNF>55</nNF>
        </refNFP>
      </NFref>
      <NFref>
        <refCTe>35240111222333000181570010000000011000000011</refCTe>
      </NFref>
      <NFref>
        <refECF>
          <mod>2D</mod>
          <nECF>012</nECF>
          <nCOO>123456</nCOO>
        </refECF>
      </NFref>
    </ide>
    <emit>
      <CNPJ>11222333000181</CNPJ>
      <xNome>Distribuidora Modelo Ltda</xNome>
      <xFant>Modelo</xFant>
      <enderEmit>
        <xLgr>Rua das Flores</xLgr>
        <nro>100</nro>
        <xCpl>Galpao 2</xCpl>
        <xBairro>Centro</xBairro>
        <cMun>3550308</cMun>
        <xMun>Sao Paulo</xMun>
        <UF>SP</UF>
        <CEP>01001000</CEP>
        <cPais>1058</cPais>
        <xPais>Brasil</xPais>
        <fone>1133334444</fone>
      </enderEmit>
      <IE>111222333444</IE>
      <IEST>222333444555</IEST>
      <IM>12345</IM>
      <CNAE>4639701</CNAE>
      <CRT>3</CRT>
    </emit>
    <avulsa>
      <CNPJ>45997418000153</CNPJ>
      <xOrgao>Posto Fiscal Central</xOrgao>
      <matr>98765</matr>
      <xAgente>Agente Fiscal</xAgente>
      <fone>1144445555</fone>
      <UF>SP</UF>
      <nDAR>DAR123</nDAR>
      <dEmi>2024-03-14</dEmi>
      <vDAR>150.75</vDAR>
      <repEmi>Reparticao Fiscal</repEmi>
      <dPag>2024-03-14</dPag>
    </avulsa>
    <dest>
      <CNPJ>45997418000153</CNPJ>
      <xNome>Comercio Cliente S/A</xNome>
      <enderDest>
        <xLgr>Avenida Brasil</xLgr>
        <nro>2000</nro>
        <xCpl>Loja 1</xCpl>
        <xBairro>Jardim</xBairro>
        <cMun>3304557</cMun>
        <xMun>Rio de Janeiro</xMun>
        <UF>RJ</UF>
        <CEP>20000000</CEP>
        <cPais>1058</cPais>
        <xPais>BRASIL</xPais>
        <fone>2122223333</fone>
      </enderDest>
      <indIEDest>1</indIEDest>
      <IE>12345678</IE>
      <ISUF>123456789</ISUF>
      <IM>54321</IM>
      <email>compras@cliente.com.br</email>
    </dest>
    <retirada>
      <CNPJ>11222333000181</CNPJ>
      <xNome>Deposito Norte</xNome>
      <xLgr>Rua do Deposito</xLgr>
      <nro>10</nro>
      <xCpl>Doca 3</xCpl>
      <xBairro>Industrial</xBairro>
      <cMun>3509502</cMun>
      <xMun>Campinas</xMun>
      <UF>SP</UF>
      <CEP>13000000</CEP>
      <cPais>1058</cPais>
      <xPais>BRASIL</xPais>
      <fone>1932221111</fone>
      <email>deposito@modelo.com.br</email>
      <IE>244555666777</IE>
    </retirada>
    <entrega>
      <CPF>11144477735</CPF>
      <xNome>Joao da Silva</xNome>
      <xLgr>Rua da Entrega</xLgr>
      <nro>S/N</nro>
      <xBairro>Vila Nova</xBairro>
      <cMun>3304557</cMun>
      <xMun>Rio de Janeiro</xMun>
      <UF>RJ</UF>
    </entrega>
    <autXML>
      <CNPJ>45997418000153</CNPJ>
    </autXML>
    <autXML>
      <CPF>11144477735</CPF>
    </autXML>
    <det nItem="1">
      <prod>
        <cProd>MED-001</cProd>
        <cEAN>7891000315507</cEAN>
        <cBarra>ABC123</cBarra>
        <xProd>Analgesico 500mg caixa com 20</xProd>
        <NCM>30049069</NCM>
        <NVE>AA0001</NVE>
        <NVE>BB0002</NVE>
        <CEST>1300100</CEST>
        <indEscala>S</indEscala>
        <cBenef>SP000001</cBenef>
        <EXTIPI>01</EXTIPI>
        <CFOP>6102</CFOP>
        <uCom>CX</uCom>
        <qCom>10.1234</qCom>
        <vUnCom>12.3456789012</vUnCom>
        <vProd>124.98</vProd>
        <cEANTrib>7891000315507</cEANTrib>
        <cBarraTrib>DEF456</cBarraTrib>
        <uTrib>UN</uTrib>
        <qTrib>202.4680</qTrib>
        <vUnTrib>0.6172839451</vUnTrib>
        <vFrete>5.00</vFrete>
        <vSeg>1.50</vSeg>
        <vDesc>2.25</vDesc>
        <vOutro>0.75</vOutro>
        <indTot>1</indTot>
        <DI>
          <nDI>DI2024001</nDI>
          <dDI>2024-01-10</dDI>
          <xLocDesemb>Santos</xLocDesemb>
          <UFDesemb>SP</UFDesemb>
          <dDesemb>2024-01-12</dDesemb>
          <tpViaTransp>1</tpViaTransp>
          <vAFRMM>33.10</vAFRMM>
          <tpIntermedio>2</tpIntermedio>
          <CNPJ>45997418000153</CNPJ>
          <UFTerceiro>RJ</UFTerceiro>
          <cExportador>EXP-77</cExportador>
          <adi>
            <nAdicao>1</nAdicao>
            <nSeqAdic>1</nSeqAdic>
            <cFabricante>FAB-1</cFabricante>
            <vDescDI>1.10</vDescDI>
            <nDraw>20240000001</nDraw>
          </adi>
          <adi>
            <nAdicao>2</nAdicao>
            <nSeqAdic>3</nSeqAdic>
            <cFabricante>FAB-2</cFabricante>
          </adi>
        </DI>
        <detExport>
          <nDraw>20240000002</nDraw>
          <exportInd>
            <nRE>240000000001</nRE>
            <chNFe>35240211222333000181550010000009991123456781</chNFe>
            <qExport>4.5000</qExport>
          </exportInd>
        </detExport>
        <xPed>PED-9</xPed>
        <nItemPed>1</nItemPed>
        <nFCI>12345678-1234-1234-1234-123456789012</nFCI>
        <rastro>
          <nLote>L2024A</nLote>
          <qLote>10.500</qLote>
          <dFab>2024-01-01</dFab>
          <dVal>2026-01-01</dVal>
          <cAgreg>AGR1</cAgreg>
        </rastro>
        <med>
          <cProdANVISA>1234567890123</cProdANVISA>
          <vPMC>25.90</vPMC>
        </med>
      </prod>
      <imposto>
        <vTotTrib>30.15</vTotTrib>
        <ICMS>
          <ICMS00>
            <orig>1</orig>
            <CST>00</CST>
            <modBC>3</modBC>
            <vBC>124.98</vBC>
            <pICMS>12.0000</pICMS>
            <vICMS>15.00</vICMS>
            <pFCP>2.0000</pFCP>
            <vFCP>2.50</vFCP>
          </ICMS00>
        </ICMS>
        <IPI>
          <CNPJProd>11222333000181</CNPJProd>
          <cSelo>SELO1</cSelo>
          <qSelo>3</qSelo>
          <cEnq>999</cEnq>
          <IPITrib>
            <CST>50</CST>
            <vBC>124.98</vBC>
            <pIPI>5.0000</pIPI>
            <vIPI>6.25</vIPI>
          </IPITrib>
        </IPI>
        <II>
          <vBC>100.00</vBC>
          <vDespAdu>10.00</vDespAdu>
          <vII>20.00</vII>
          <vIOF>1.00</vIOF>
        </II>
        <PIS>
          <PISAliq>
            <CST>01</CST>
            <vBC>124.98</vBC>
            <pPIS>1.6500</pPIS>
            <vPIS>2.06</vPIS>
          </PISAliq>
        </PIS>
        <COFINS>
          <COFINSAliq>
            <CST>01</CST>
            <vBC>124.98</vBC>
            <pCOFINS>7.6000</pCOFINS>
            <vCOFINS>9.50</vCOFINS>
          </COFINSAliq>
        </COFINS>
        <ICMSUFDest>
          <vBCUFDest>124.98</vBCUFDest>
          <vBCFCPUFDest>124.98</vBCFCPUFDest>
          <pFCPUFDest>2.0000</pFCPUFDest>
          <pICMSUFDest>18.0000</pICMSUFDest>
          <pICMSInter>12.00</pICMSInter>
          <pICMSInterPart>100.0000</pICMSInterPart>
          <vFCPUFDest>2.50</vFCPUFDest>
          <vICMSUFDest>7.50</vICMSUFDest>
          <vICMSUFRemet>0.00</vICMSUFRemet>
        </ICMSUFDest>
      </imposto>
      <impostoDevol>
        <pDevol>50.00</pDevol>
        <IPI>
          <vIPIDevol>3.12</vIPIDevol>
        </IPI>
      </impostoDevol>
      <infAdProd>Lote conforme rastro</infAdProd>
      <obsItem>
        <obsCont xCampo="Pedido"><xTexto>Pedido do cliente 9</xTexto></obsCont>
        <obsFisco xCampo="Regime"><xTexto>Regime especial 456</xTexto></obsFisco>
      </obsItem>
    </det>
    <det nItem="2">
      <prod>
        <cProd>COMB-1</cProd>
        <cEAN>SEM GTIN</cEAN>
        <xProd>Oleo diesel S10</xProd>
        <NCM>27101921</NCM>
        <CFOP>6656</CFOP>
        <uCom>L</uCom>
        <qCom>1000.0000</qCom>
        <vUnCom>5.99</vUnCom>
        <vProd>5990.00</vProd>
        <cEANTrib>SEM GTIN</cEANTrib>
        <uTrib>L</uTrib>
        <qTrib>1000.0000</qTrib>
        <vUnTrib>5.99</vUnTrib>
        <indTot>1</indTot>
        <comb>
          <cProdANP>820101034</cProdANP>
          <descANP>OLEO DIESEL B S10 - COMUM</descANP>
          <pGLP>0.0000</pGLP>
          <pGNn>10.5000</pGNn>
          <pGNi>20.2500</pGNi>
          <vPart>1.25</vPart>
          <CODIF>123456789</CODIF>
          <qTemp>999.5000</qTemp>
          <UFCons>RJ</UFCons>
          <CIDE>
            <qBCProd>1000.0000</qBCProd>
            <vAliqProd>0.0500</vAliqProd>
            <vCIDE>50.00</vCIDE>
          </CIDE>
          <encerrante>
            <nBico>1</nBico>
            <nBomba>2</nBomba>
            <nTanque>3</nTanque>
            <vEncIni>100.000</vEncIni>
            <vEncFin>1100.000</vEncFin>
          </encerrante>
          <pBio>12.0000</pBio>
          <origComb>
            <indImport>0</indImport>
            <cUFOrig>35</cUFOrig>
            <pOrig>60.0000</pOrig>
          </origComb>
          <origComb>
            <indImport>1</indImport>
            <cUFOrig>33</cUFOrig>
            <pOrig>40.0000</pOrig>
          </origComb>
        </comb>
      </prod>
      <imposto>
        <ICMS>
          <ICMSPart>
            <orig>0</orig>
            <CST>10</CST>
            <modBC>3</modBC>
            <vBC>5990.00</vBC>
            <pRedBC>10.0000</pRedBC>
            <pICMS>12.0000</pICMS>
            <vICMS>718.80</vICMS>
            <modBCST>4</modBCST>
            <pMVAST>30.0000</pMVAST>
            <pRedBCST>5.0000</pRedBCST>
            <vBCST>7000.00</vBCST>
            <pICMSST>18.0000</pICMSST>
            <vICMSST>541.20</vICMSST>
            <pBCOp>50.0000</pBCOp>
            <UFST>RJ</UFST>
          </ICMSPart>
        </ICMS>
        <PIS>
          <PISQtde>
            <CST>03</CST>
            <qBCProd>1000.0000</qBCProd>
            <vAliqProd>0.1000</vAliqProd>
            <vPIS>100.00</vPIS>
          </PISQtde>
        </PIS>
        <PISST>
          <qBCProd>1000.0000</qBCProd>
          <vAliqProd>0.0200</vAliqProd>
          <vPIS>20.00</vPIS>
          <indSomaPISST>1</indSomaPISST>
        </PISST>
        <COFINS>
          <COFINSQtde>
            <CST>03</CST>
            <qBCProd>1000.0000</qBCProd>
            <vAliqProd>0.4000</vAliqProd>
            <vCOFINS>400.00</vCOFINS>
          </COFINSQtde>
        </COFINS>
        <COFINSST>
          <vBC>5990.00</vBC>
          <pCOFINS>3.0000</pCOFINS>
          <vCOFINS>179.70</vCOFINS>
          <indSomaCOFINSST>0</indSomaCOFINSST>
        </COFINSST>
      </imposto>
    </det>
    <det nItem="3">
      <prod>
        <cProd>VEIC-1</cProd>
        <cEAN>SEM GTIN</cEAN>
        <xProd>Caminhao 0 km</xProd>
        <NCM>87042310</NCM>
        <CFOP>6102</CFOP>
        <uCom>UN</uCom>
        <qCom>1.0000</qCom>
        <vUnCom>350000.00</vUnCom>
        <vProd>350000.00</vProd>
        <cEANTrib>SEM GTIN</cEANTrib>
        <uTrib>UN</uTrib>
        <qTrib>1.0000</qTrib>
        <vUnTrib>350000.00</vUnTrib>
        <indTot>1</indTot>
        <veicProd>
          <tpOp>1</tpOp>
          <chassi>9BWZZZ377VT004251</chassi>
          <cCor>01</cCor>
          <xCor>Branco</xCor>
          <pot>300</pot>
          <cilin>1200</cilin>
          <pesoL>9000.0000</pesoL>
          <pesoB>9500.0000</pesoB>
          <nSerie>SER123</nSerie>
          <tpComb>03</tpComb>
          <nMotor>MOT456</nMotor>
          <CMT>2300.0000</CMT>
          <dist>4800</dist>
          <anoMod>2024</anoMod>
          <anoFab>2023</anoFab>
          <tpPint>S</tpPint>
          <tpVeic>14</tpVeic>
          <espVeic>2</espVeic>
          <VIN>N</VIN>
          <condVeic>1</condVeic>
          <cMod>123456</cMod>
          <cCorDENATRAN>02</cCorDENATRAN>
          <lota>3</lota>
          <tpRest>0</tpRest>
        </veicProd>
      </prod>
      <imposto>
        <ICMS>
          <ICMSST>
            <orig>0</orig>
            <CST>60</CST>
            <vBCSTRet>1000.00</vBCSTRet>
            <pST>18.0000</pST>
            <vICMSSubstituto>10.00</vICMSSubstituto>
            <vICMSSTRet>170.00</vICMSSTRet>
            <vBCSTDest>900.00</vBCSTDest>
            <vICMSSTDest>162.00</vICMSSTDest>
          </ICMSST>
        </ICMS>
        <IPI>
          <cEnq>999</cEnq>
          <IPINT>
            <CST>53</CST>
          </IPINT>
        </IPI>
        <PIS>
          <PISNT>
            <CST>06</CST>
          </PISNT>
        </PIS>
        <COFINS>
          <COFINSNT>
            <CST>06</CST>
          </COFINSNT>
        </COFINS>
      </imposto>
    </det>
    <det nItem="4">
      <prod>
        <cProd>ARMA-1</cProd>
        <cEAN>SEM GTIN</cEAN>
        <xProd>Servico de manutencao de armas</xProd>
        <NCM>93020000</NCM>
        <CFOP>6933</CFOP>
        <uCom>UN</uCom>
        <qCom>2.0000</qCom>
        <vUnCom>500.00</vUnCom>
        <vProd>1000.00</vProd>
        <cEANTrib>SEM GTIN</cEANTrib>
        <uTrib>UN</uTrib>
        <qTrib>2.0000</qTrib>
        <vUnTrib>500.00</vUnTrib>
        <indTot>0</indTot>
        <arma>
          <tpArma>0</tpArma>
          <nSerie>A1</nSerie>
          <nCano>C1</nCano>
          <descr>Pistola calibre 380</descr>
        </arma>
        <arma>
          <tpArma>1</tpArma>
          <nSerie>A2</nSerie>
          <nCano>C2</nCano>
          <descr>Revolver calibre 38</descr>
        </arma>
      </prod>
      <imposto>
        <ISSQN>
          <vBC>1000.00</vBC>
          <vAliq>5.0000</vAliq>
          <vISSQN>50.00</vISSQN>
          <cMunFG>3550308</cMunFG>
          <cListServ>14.01</cListServ>
          <vDeducao>10.00</vDeducao>
          <vOutro>5.00</vOutro>
          <vDescIncond>2.00</vDescIncond>
          <vDescCond>1.00</vDescCond>
          <vISSRet>3.00</vISSRet>
          <indISS>1</indISS>
          <cServico>SRV1</cServico>
          <cMun>3550308</cMun>
          <cPais>1058</cPais>
          <nProcesso>PROC1</nProcesso>
          <indIncentivo>2</indIncentivo>
        </ISSQN>
        <PIS>
          <PISOutr>
            <CST>99</CST>
            <vBC>1000.00</vBC>
            <pPIS>0.6500</pPIS>
            <vPIS>6.50</vPIS>
          </PISOutr>
        </PIS>
        <COFINS>
          <COFINSOutr>
            <CST>99</CST>
            <vBC>1000.00</vBC>
            <pCOFINS>3.0000</pCOFINS>
            <vCOFINS>30.00</vCOFINS>
          </COFINSOutr>
        </COFINS>
      </imposto>
    </det>
    <total>
      <ICMSTot>
        <vBC>6114.98</vBC>
        <vICMS>733.80</vICMS>
        <vICMSDeson>0.00</vICMSDeson>
        <vFCPUFDest>2.50</vFCPUFDest>
        <vICMSUFDest>7.50</vICMSUFDest>
        <vICMSUFRemet>0.00</vICMSUFRemet>
        <vFCP>2.50</vFCP>
        <vBCST>7000.00</vBCST>
        <vST>541.20</vST>
        <vFCPST>0.00</vFCPST>
        <vFCPSTRet>0.00</vFCPSTRet>
        <vProd>356114.98</vProd>
        <vFrete>5.00</vFrete>
        <vSeg>1.50</vSeg>
        <vDesc>2.25</vDesc>
        <vII>20.00</vII>
        <vIPI>6.25</vIPI>
        <vIPIDevol>3.12</vIPIDevol>
        <vPIS>108.56</vPIS>
        <vCOFINS>439.50</vCOFINS>
        <vOutro>0.75</vOutro>
        <vNF>356683.35</vNF>
        <vTotTrib>30.15</vTotTrib>
      </ICMSTot>
      <ISSQNtot>
        <vServ>1000.00</vServ>
        <vBC>1000.00</vBC>
        <vISS>50.00</vISS>
        <vPIS>6.50</vPIS>
        <vCOFINS>30.00</vCOFINS>
        <dCompet>2024-03-15</dCompet>
        <vDeducao>10.00</vDeducao>
        <vOutro>5.00</vOutro>
        <vDescIncond>2.00</vDescIncond>
        <vDescCond>1.00</vDescCond>
        <vISSRet>3.00</vISSRet>
        <cRegTrib>6</cRegTrib>
      </ISSQNtot>
      <retTrib>
        <vRetPIS>1.00</vRetPIS>
        <vRetCOFINS>2.00</vRetCOFINS>
        <vRetCSLL>3.00</vRetCSLL>
        <vBCIRRF>100.00</vBCIRRF>
        <vIRRF>1.50</vIRRF>
        <vBCRetPrev>200.00</vBCRetPrev>
        <vRetPrev>22.00</vRetPrev>
      </retTrib>
    </total>
    <transp>
      <modFrete>0</modFrete>
      <transporta>
        <CNPJ>45997418000153</CNPJ>
        <xNome>Transportes Rapidos Ltda</xNome>
        <IE>987654321</IE>
        <xEnder>Rodovia BR 116 km 10</xEnder>
        <xMun>Guarulhos</xMun>
        <UF>SP</UF>
      </transporta>
      <retTransp>
        <vServ>300.00</vServ>
        <vBCRet>300.00</vBCRet>
        <pICMSRet>12.0000</pICMSRet>
        <vICMSRet>36.00</vICMSRet>
        <CFOP>5353</CFOP>
        <cMunFG>3518800</cMunFG>
      </retTransp>
      <veicTransp>
        <placa>ABC1D23</placa>
        <UF>SP</UF>
        <RNTC>12345678</RNTC>
      </veicTransp>
      <reboque>
        <placa>XYZ9A87</placa>
        <UF>SP</UF>
        <RNTC>87654321</RNTC>
      </reboque>
      <reboque>
        <placa>QWE4R56</placa>
        <UF>MG</UF>
      </reboque>
      <vol>
        <qVol>10</qVol>
        <esp>Caixa</esp>
        <marca>Modelo</marca>
        <nVol>1-10</nVol>
        <pesoL>100.500</pesoL>
        <pesoB>110.250</pesoB>
        <lacres>
          <nLacre>L001</nLacre>
        </lacres>
        <lacres>
          <nLacre>L002</nLacre>
        </lacres>
      </vol>
      <vol>
        <qVol>1</qVol>
        <esp>Tambor</esp>
      </vol>
    </transp>
    <cobr>
      <fat>
        <nFat>FAT-1001</nFat>
        <vOrig>356685.60</vOrig>
        <vDesc>2.25</vDesc>
        <vLiq>356683.35</vLiq>
      </fat>
      <dup>
        <nDup>001</nDup>
        <dVenc>2024-04-15</dVenc>
        <vDup>178341.68</vDup>
      </dup>
      <dup>
        <nDup>002</nDup>
        <dVenc>2024-05-15</dVenc>
        <vDup>178341.67</vDup>
      </dup>
    </cobr>
    <pag>
      <detPag>
        <indPag>1</indPag>
        <tPag>15</tPag>
        <vPag>356683.35</vPag>
      </detPag>
      <detPag>
        <indPag>0</indPag>
        <tPag>03</tPag>
        <vPag>5.00</vPag>
        <card>
          <tpIntegra>1</tpIntegra>
          <CNPJ>11222333000181</CNPJ>
          <tBand>02</tBand>
          <cAut>AUT123</cAut>
        </card>
      </detPag>
      <vTroco>5.00</vTroco>
    </pag>
    <infIntermed>
      <CNPJ>45997418000153</CNPJ>
      <idCadIntTran>loja-modelo</idCadIntTran>
    </infIntermed>
    <infAdic>
      <infAdFisco>Informacao ao fisco</infAdFisco>
      <infCpl>Pedido 9; entrega em horario comercial</infCpl>
      <obsCont xCampo="Vendedor">
        <xTexto>Maria</xTexto>
      </obsCont>
      <obsCont xCampo="Rota">
        <xTexto>Rota 7</xTexto>
      </obsCont>
      <obsFisco xCampo="Regime">
        <xTexto>Regime especial 123</xTexto>
      </obsFisco>
      <procRef>
        <nProc>PROC-2024-1</nProc>
        <indProc>0</indProc>
        <tpAto>08</tpAto>
      </procRef>
    </infAdic>
    <exporta>
      <UFSaidaPais>SP</UFSaidaPais>
      <xLocExporta>Porto de Santos</xLocExporta>
      <xLocDespacho>Recinto alfandegado</xLocDespacho>
    </exporta>
    <compra>
      <xNEmp>NE-1</xNEmp>
      <xPed>PED-9</xPed>
      <xCont>CONT-3</xCont>
    </compra>
    <cana>
      <safra>2023/2024</safra>
      <ref>03/2024</ref>
      <forDia dia="1">
        <qtde>10.5000000000</qtde>
      </forDia>
      <forDia dia="2">
        <qtde>20.2500000000</qtde>
      </forDia>
      <qTotMes>30.7500000000</qTotMes>
      <qTotAnt>100.1234567891</qTotAnt>
      <qTotGer>130.8734567891</qTotGer>
      <deduc>
        <xDed>Taxa</xDed>
        <vDed>12.34</vDed>
      </deduc>
      <vFor>1000.00</vFor>
      <vTotDed>12.34</vTotDed>
      <vLiqFor>987.66</vLiqFor>
    </cana>
    <infRespTec>
      <CNPJ>11222333000181</CNPJ>
      <xContato>Suporte Quenzo</xContato>
      <email>suporte@quenzo.com.br</email>
      <fone>1130304040</fone>
      <idCSRT>01</idCSRT>
      <hashCSRT>aWv6LeEM4X6u4+qBI2OYZ8grigw=</hashCSRT>
    </infRespTec>
  </infNFe>
  <infNFeSupl>
    <qrCode>https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=35240311222333000181550010000010011123456780|2|2|1|9C886E1A36ADC68CAFDF114F3424CD30E8371631</qrCode>
    <urlChave>https://www.homologacao.nfce.fazenda.sp.gov.br/consulta</urlChave>
  </infNFeSupl>
  <Signature xmlns="http://www.w3.org/2000/09/xmldsig#">
    <SignedInfo>
      <CanonicalizationMethod Algorithm="http://www.w3.org/TR/2001/REC-xml-c14n-20010315"/>
      <SignatureMethod Algorithm="http://www.w3.org/2000/09/xmldsig#rsa-sha1"/>
      <Reference URI="#NFe35240311222333000181550010000010011123456780">
        <Transforms>
          <Transform Algorithm="http://www.w3.org/2000/09/xmldsig#enveloped-signature"/>
          <Transform Algorithm="http://www.w3.org/TR/2001/REC-xml-c14n-20010315"/>
        </Transforms>
        <DigestMethod Algorithm="http://www.w3.org/2000/09/xmldsig#sha1"/>
        <DigestValue>m9ZrQTKMxv7A1Blnf/nmNGVX+N8=</DigestValue>
      </Reference>
    </SignedInfo>
    <SignatureValue>TkNWRHVBcE1DN0JqcTlVeVROWnltYkF0RjFtaU9PZVRJMWlBZHFZMDBsUGVlaHZyV3JhV3VVOGxTWlh4bjRsUHNPSjhZQkFwRFFDL3p1emJuNXJtTEZQZkxHTWI4V1IxbEJmbXZqZ1dIZ3RLTlFqK1dHY0dEMFFXcjA0TEpXQmlaWFdjY25UWTYwRS9KZnEvWktJQXhFL0lhdTlOQ3hTM2loWTE3NlhiSSttMVRSeEhtQVV1N2I3ell3RlM1eEtBbzVPbzN1aTREWTROdFZoWFFUM0JlckhINDE5TDN3N3RWS2wxRlBmY0xvTlpZM0RpS3lpMWY3MnorRlNYbTZ5MjJseTBPMlNSR2Z3VFF1c1N0dFd5endBVEk2UWZ3bXEwaHBSYWQ1M2JrVzc2RHJobUE4SEZ1akpMWlBTMFptaFBUN1JYT0U0ZHE1MXp6SEtMb0RSRUtBPT0=</SignatureValue>
    <KeyInfo>
      <X509Data>
        <X509Certificate>MIIBszCCAVmgAwIBAgIUQ2VydGlmaWNhZG9EZVRlc3RlMAoGCCqGSM49BAMCMCAxHjAcBgNVBAMMFVF1ZW56byBUZXN0ZSBMZWl0dXJhMB4XDTI0MDEwMTAwMDAwMFoXDTM0MDEwMTAwMDAwMFowIDEeMBwGA1UEAwwVUXVlbnpvIFRlc3RlIExlaXR1cmE=</X509Certificate>
      </X509Data>
    </KeyInfo>
  </Signature>
</NFe>)";

// This part repeats values from kNFe and must change with them: chNFe is the infNFe Id without its
// NFe prefix, and digVal equals the DigestValue in the Signature. The same 44 digits also stand in
// the Reference URI, in the qrCode text and in the Id written by NFeCom. protNFe declares no xmlns
// of its own and takes the NF-e namespace from the nfeProc element around it, so it would be in no
// namespace if used alone. The raw literal starts and ends with a line break, which supplies the
// breaks around protNFe in the joined document.
constexpr std::string_view kProtocolo = R"(
  <protNFe versao="4.00">
    <infProt Id="ID135240000012345">
      <tpAmb>2</tpAmb>
      <verAplic>SP_NFE_PL009_V4</verAplic>
      <chNFe>35240311222333000181550010000010011123456780</chNFe>
      <dhRecbto>2024-03-15T10:21:05-03:00</dhRecbto>
      <nProt>135240000012345</nProt>
      <digVal>m9ZrQTKMxv7A1Blnf/nmNGVX+N8=</digVal>
      <cStat>100</cStat>
      <xMotivo>Autorizado o uso da NF-e</xMotivo>
      <cMsg>12</cMsg>
      <xMsg>Mensagem da SEFAZ</xMsg>
    </infProt>
  </protNFe>
)";

// Shared engine of the rewriting functions below. Every match of padrao is replaced, not just the
// first, and text outside the matches is copied through. formato follows the ECMAScript
// replacement syntax, so $1 and $2 insert capture groups and a literal dollar sign has to be
// written as $$. When nothing matches, the input comes back unchanged and without any error, so a
// pattern that no longer fits an edited constant yields a variant equal to its source. After
// changing the layout of kNFe, check the patterns that name its elements.
std::string Trocar(std::string_view texto, const std::regex& padrao, const char* formato) {
    // The view is copied into a std::string first because std::regex_replace has no overload for
    // std::string_view. The result is a separate string, so it does not depend on the lifetime of
    // the caller's buffer.
    return std::regex_replace(std::string(texto), padrao, formato);
}

}  // namespace

// Returns the NFe element exactly as it stands inside DocumentoCompleto, byte for byte, so the
// result can also be found there with a plain substring search. That holds because both copy the
// same constant and nothing is indented or trimmed on the way. The element carries its own xmlns,
// so it keeps its namespace when taken out of the nfeProc wrapper. It has no XML declaration, no
// protocol and no line break at either end.
std::string NFeDoDocumentoCompleto() { return std::string(kNFe); }

// The pieces are joined as plain text, so their order is the document order: declaration, nfeProc
// start tag, NFe, protNFe, end tag. The string starts directly with the declaration, since XML
// allows nothing before it, not even white space. The content is pure ASCII, with the one accented
// letter written as a character reference, and so agrees with the declared UTF-8 whatever encoding
// the compiler assumes for the source.
std::string DocumentoCompleto() {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">\n";
    // kNFe has no line break at its end. The one that kProtocolo starts with separates the NFe end
    // tag from protNFe, so swapping or trimming these pieces changes the layout of the result.
    xml += kNFe;
    xml += kProtocolo;
    // Adds the last line break of the document. It follows the root element, where XML still
    // permits white space.
    xml += "</nfeProc>\n";
    return xml;
}

// Removes white space only where it fills the whole gap between a closing and an opening angle
// bracket, so spaces inside texts such as a street name stay. The class \s also covers carriage
// returns, which means text that went through ComCRLF is compacted as well. The line break after
// the last tag remains, because no opening bracket follows it. An element holding nothing but
// spaces would become empty. White space between elements is part of canonical XML, so a digest
// computed over infNFe differs before and after this call.
std::string SemEspacos(std::string_view xml) { return Trocar(xml, std::regex(">\\s+<"), "><"); }

// Expects line breaks written as a bare line feed. Input that already has CRLF would get a second
// carriage return, so applying this twice turns one break into two carriage returns and a line
// feed. A conforming XML parser turns CRLF back into a line feed before handing out text, so the
// parsed content should match that of the source text.
std::string ComCRLF(std::string_view xml) { return Trocar(xml, std::regex("\n"), "\r\n"); }

// Group 1 runs from the opening bracket through the attribute name and group 2 holds the value
// without its quotes, so nItem="1" in a det tag comes out as nItem='1'. The excluded closing
// bracket keeps a match from running past the end of its tag. The name must follow a space and
// consist of letters and colons. A value containing an apostrophe would end early under the new
// quotes, so the input must have none there.
std::string AspasSimples(std::string_view xml) {
    // Only inside tags: the texts of the documents hold no '="'.
    return Trocar(xml, std::regex("(<[^>]* [A-Za-z:]+)=\"([^\"]*)\""), "$1='$2'");
}

// Puts Id before versao in the infNFe start tag, an order that carries no meaning in XML, so a
// reader has to find both by name. The values are captured and written back as they were,
// including the version number. The pattern wants versao first, one space between the attributes
// and double quotes around both values. It therefore has to run before AspasSimples when both are
// used, and a second call changes nothing, because Id already comes first.
std::string AtributosTrocados(std::string_view xml) {
    // Group 1 is the version and group 2 the Id, so the replacement names $2 before $1. Keep the
    // numbers in step with the parentheses if the pattern gains another group.
    return Trocar(xml, std::regex("<infNFe versao=\"([^\"]*)\" Id=\"([^\"]*)\">"), "<infNFe Id=\"$2\" versao=\"$1\">");
}

// Drops the declaration together with the white space behind it, so the full document then begins
// directly with the nfeProc tag instead of an empty line. Text without a declaration, such as the
// result of NFeDoDocumentoCompleto, passes through unchanged. With no declaration and no byte
// order mark, XML readers assume UTF-8, which suits the ASCII content. The pattern tests only for
// the xml prefix, so a processing instruction whose name merely begins with xml would be removed
// too.
std::string SemDeclaracao(std::string_view xml) { return Trocar(xml, std::regex("<\\?xml[^>]*\\?>\\s*"), ""); }

// The parsed text of qrCode stays the same, because the captured content holds no character
// references. If it did, they would become literal characters inside CDATA, and an &amp; would be
// read as five characters instead of one. The content must not contain the sequence that closes a
// CDATA section either. Calling it again has no effect: the group stops at the next opening
// bracket, and an existing CDATA section starts with one.
std::string QrCodeEmCDATA(std::string_view xml) {
    return Trocar(xml, std::regex("<qrCode>([^<]*)</qrCode>"), "<qrCode><![CDATA[$1]]></qrCode>");
}

// Assembles a minimal NFe around corpo, which becomes the whole content of infNFe, while depois
// lands after infNFe but still inside NFe, the place where kNFe has infNFeSupl and Signature. All
// three arguments are inserted as they are, with no escaping or checking, so callers can also
// produce malformed or incomplete XML. An empty corpo gives an infNFe with no children, and an
// empty depois simply adds nothing. With corpo set to Item("1", "") and versao "4.00", the result
// is an NFe with a single empty det, without declaration, line breaks or protocol.
std::string NFeCom(std::string_view corpo, std::string_view versao, std::string_view depois) {
    std::string xml = "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"";
    // Lands between double quotes, so a double quote in versao would end the attribute early.
    xml += versao;
    // The Id is fixed and does not follow the fields in corpo. It is the key of kNFe, composed of
    // its cUF 35, year and month 2403, the issuer's CNPJ, mod 55, serie 001, nNF 000001001, tpEmis
    // 1, cNF 12345678 and cDV 0. The check digit fits: the modulo 11 sum over the first 43 digits
    // is 463, the remainder is 1, and remainders 0 and 1 both give 0.
    xml += "\" Id=\"NFe35240311222333000181550010000010011123456780\">";
    xml += corpo;
    xml += "</infNFe>";
    // Appended only once infNFe is closed, because a Signature or supplement placed inside it
    // would be read as part of the invoice data.
    xml += depois;
    xml += "</NFe>";
    return xml;
}

// Wraps conteudo in one det element, the form in which items appear inside infNFe, so several
// results can be concatenated and passed to NFeCom as corpo. The number is taken as text rather
// than as an integer, which lets a caller write an empty, non-numeric or leading-zero value
// exactly as wanted. Nothing checks order or repetition: two calls with "1" give two items with
// the same number. Item("2", "") yields a det with nItem="2" and no children.
std::string Item(std::string_view nItem, std::string_view conteudo) {
    std::string xml = "<det nItem=\"";
    xml += nItem;
    xml += "\">";
    // Inserted unescaped, so it must already be markup, for instance prod followed by imposto as
    // in kNFe. Plain text containing an ampersand has to be escaped by the caller.
    xml += conteudo;
    xml += "</det>";
    return xml;
}

}  // namespace nfetest
