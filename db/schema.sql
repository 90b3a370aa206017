-- Schema of the installation database as the services use it. Tests build a
-- fresh database from this file (tests/support/TestDatabase).
--
-- Form: one statement per ";" (SET TERM ^ ; ... SET TERM ; ^ around
-- procedures and triggers). Keep it ordered by area, tables before the
-- tables that refer to them. Types follow what the code reads: yes/no flags
-- CHAR(1) "T"/"F", money and quantities NUMERIC(15,4), company codes SMALLINT.
-- The database default character set is ISO8859_1.

-- ===================================================================
-- Installation: identity, companies, installation data
-- ===================================================================

-- One row: the installation's identity and global settings.
CREATE TABLE CONFIG (
    NROEMPRESA       SMALLINT,         -- installation's customer number (key of the profiles)
    SISTEMA          SMALLINT,         -- 1 store, 2 distributor, 3 fast food, 4 law office, 5 extinguishers, 6 condominiums, 7 regulator
    VERSAO_INT       VARCHAR(10),      -- integration version text ("2.0")
    CODVENDEDOR_INT  INTEGER,          -- integration seller code; 0 or less: none
    CODEMPRESA_EMP   SMALLINT          -- working company (EMPRESAS.CODEMPRESA)
);

-- One row: the schema version the database was last brought to by erp-db-upgrade (none before
-- its first run). Programs of an older version refuse a database of a newer one.
CREATE TABLE VERSAO_ESQUEMA (
    ID               SMALLINT NOT NULL CHECK (ID = 1),
    VERSAO           VARCHAR(20) NOT NULL, -- "1.0.0"
    ATUALIZADA       TIMESTAMP,            -- when, by the server's clock
    CONSTRAINT PK_VERSAO_ESQUEMA PRIMARY KEY (ID)
);

CREATE TABLE TIPOSESTOQUE (
    CODTIPOESTOQUE   INTEGER NOT NULL,
    DESCRICAO        VARCHAR(40),
    CONTROLA_LOTE    CHAR(1),          -- "M": medicine lots
    CONSTRAINT PK_TIPOSESTOQUE PRIMARY KEY (CODTIPOESTOQUE)
);

CREATE TABLE EMPRESAS (
    CODEMPRESA       SMALLINT NOT NULL,
    NOME             VARCHAR(60),
    CODTIPOEST       INTEGER,          -- stock type of the company's movements
    -- back-end choices of the fiscal-document component (its own numbering)
    SSL_LIB          SMALLINT,
    SSL_TYPE         SMALLINT,
    CRYPT_LIB        SMALLINT,
    HTTP_LIB         SMALLINT,
    XML_SIGN_LIB     SMALLINT,
    CNPJ             VARCHAR(18),      -- display form 00.000.000/0000-00
    INSCMUNICIPAL    VARCHAR(20),      -- municipal registration, on the CF-e
    SITUACAO         CHAR(1),          -- "A": active
    CONSTRAINT PK_EMPRESAS PRIMARY KEY (CODEMPRESA)
);

-- Companies a desktop user may work in.
CREATE TABLE USU_EMPRESAS (
    CODUSUARIO       SMALLINT NOT NULL,
    CODEMPRESA       SMALLINT NOT NULL,
    CONSTRAINT PK_USU_EMPRESAS PRIMARY KEY (CODUSUARIO, CODEMPRESA)
);

-- Installation data: the modules that are on (one row per module name; the
-- code looks names up without regard to case).
CREATE TABLE MODULOS_INSTALACAO (
    MODULO           VARCHAR(80) NOT NULL,
    CONSTRAINT PK_MODULOS_INSTALACAO PRIMARY KEY (MODULO)
);

-- Installation data: the customer numbers (CONFIG.NROEMPRESA) listed for
-- each installation profile ("PerfilVarel", "PerfilCorvan", ...).
CREATE TABLE PERFIS_INSTALACAO (
    PERFIL           VARCHAR(80) NOT NULL,
    NROEMPRESA       SMALLINT NOT NULL,
    CONSTRAINT PK_PERFIS_INSTALACAO PRIMARY KEY (PERFIL, NROEMPRESA)
);

-- Busy slots: one row per slot number, created on first use; a call holds a
-- slot while its transaction holds the row lock.
CREATE TABLE CONTROLEIMPRESSAO (
    NRO              INTEGER NOT NULL,
    CONSTRAINT PK_CONTROLEIMPRESSAO PRIMARY KEY (NRO)
);

-- ===================================================================
-- Salespeople
-- ===================================================================

CREATE TABLE VENDEDORES (
    CODVENDEDOR      INTEGER NOT NULL,
    NOME             VARCHAR(60),
    TIPO             CHAR(1),          -- "S": supervisor
    CODSUPERVISOR    INTEGER,
    CODGERENTE       INTEGER,
    IMEI             VARCHAR(50),      -- main device; its MD5 is the password of the calls
    SERIAL           VARCHAR(50),
    EM_CONTINGENCIA  CHAR(1),          -- "S": its contingency-model orders ("T") go to the SVC authority
    CONSTRAINT PK_VENDEDORES PRIMARY KEY (CODVENDEDOR)
);

-- Further devices of a salesperson.
CREATE TABLE VEND_IMEI (
    CODVENDEDOR      INTEGER NOT NULL,
    IMEI             VARCHAR(50),
    SERIAL           VARCHAR(50)
);
CREATE INDEX IDX_VEND_IMEI_VENDEDOR ON VEND_IMEI (CODVENDEDOR);

-- ===================================================================
-- Products and stock
-- ===================================================================

CREATE TABLE PRODUTOS (
    CODPRODUTO           INTEGER NOT NULL,
    DESCRICAO            VARCHAR(120),
    PRODUTO              VARCHAR(120),  -- description the warehouse devices search and show
    CONTROLA_LOTE        CHAR(1),      -- "M": medicine lots; null reads "N"
    CONTROLA_RESERVADO   CHAR(1),      -- "T": orders reserve stock
    CONSTRAINT PK_PRODUTOS PRIMARY KEY (CODPRODUTO)
);

-- Stock reserved by open orders.
CREATE TABLE MOV_RESERVA_PRODUTO (
    NROPEDIDO        INTEGER NOT NULL,
    DATA             TIMESTAMP,
    CODPRODUTO       INTEGER NOT NULL,
    QUANTIDADE       NUMERIC(15,4),
    CODTIPOESTOQUE   INTEGER
);

-- ===================================================================
-- Orders
-- ===================================================================

CREATE TABLE PEDIDOS (
    NROPEDIDO        INTEGER NOT NULL,
    CODEMPRESA       SMALLINT,
    TIPO             CHAR(1),          -- "R", "D", "X", "F", "Z", "K", "7": kinds that reserve nothing
    NROVENDA         INTEGER,          -- sale the order was billed into
    NROMANIFESTO     INTEGER,          -- 0 or null: on no load manifest
    CONSTRAINT PK_PEDIDOS PRIMARY KEY (NROPEDIDO)
);
-- The orders of a sale are looked up for every item billed.
CREATE INDEX IX_PEDIDOS_NROVENDA ON PEDIDOS (NROVENDA);

CREATE TABLE PED_PRODS (
    NROPEDIDO        INTEGER NOT NULL,
    NROITEM          INTEGER NOT NULL,
    CODPRODUTO       INTEGER NOT NULL,
    QTDE             NUMERIC(15,4),
    CONSTRAINT PK_PED_PRODS PRIMARY KEY (NROPEDIDO, NROITEM)
);

-- ===================================================================
-- Users and their modules (the warehouse service's login and permissions)
-- ===================================================================

CREATE TABLE USUARIOS (
    CODUSUARIO       SMALLINT NOT NULL,
    LOGIN            VARCHAR(30),
    NOME             VARCHAR(60),
    SENHA            VARCHAR(100),     -- scrambled (the text scrambler, mode "E")
    CONSTRAINT PK_USUARIOS PRIMARY KEY (CODUSUARIO)
);

-- A permission is a module name with a type ("S" access, "I" insert, ...).
CREATE TABLE MODULOS (
    CODMODULO        INTEGER NOT NULL,
    MODULO           VARCHAR(60),
    TIPO             CHAR(1),
    CONSTRAINT PK_MODULOS PRIMARY KEY (CODMODULO)
);

CREATE TABLE USUMODULOS (
    CODUSUARIO       SMALLINT NOT NULL,
    CODMODULO        INTEGER NOT NULL,
    CONSTRAINT PK_USUMODULOS PRIMARY KEY (CODUSUARIO, CODMODULO)
);

-- ===================================================================
-- Sales, receivables, cash book, sale checks and manifests
-- (numbering, settlement, minimum-sale and blocking checks, sale
-- cancellation, manifest queries, customer and seller lookups)
-- ===================================================================

ALTER TABLE EMPRESAS
    ADD FAIXACODIGO            INTEGER,      -- numbering block of the company (old integration version)
    ADD CONTROLA_INFRACOMMERCE CHAR(1);      -- "T": takes part in the Infracommerce integration

ALTER TABLE VENDEDORES
    ADD CODGRUPOVEND     INTEGER;            -- seller group

ALTER TABLE USUARIOS
    ADD CODCAIXA         SMALLINT;           -- the desktop user's cash register

ALTER TABLE PRODUTOS
    ADD CODFAMILIA       INTEGER,
    ADD CODGRUPO         INTEGER,
    ADD CODSUBGRUPO      INTEGER,
    ADD CODMARCA         INTEGER;

ALTER TABLE PEDIDOS
    ADD SITUACAO         INTEGER,            -- 1/7 open, 2 partly billed, 3 billed, 4 cancelled
    ADD DATAFINALIZACAO  DATE,
    ADD PADRAO_PEDIDO    CHAR(1),            -- "R": ready delivery
    ADD SITCONFERENCIA   CHAR(1),            -- "N": not conferred
    ADD CODCLIENTE       INTEGER,
    ADD CODVENDEDOR      INTEGER,
    ADD DATAPEDIDO       DATE;

ALTER TABLE PED_PRODS
    ADD UN               VARCHAR(6),
    ADD CORTESIA         CHAR(1),            -- "T": courtesy item, not billed
    ADD QTDELIDA         NUMERIC(15,4),      -- quantity read by the check-out conference
    ADD CONFERIDO        CHAR(1);

CREATE TABLE CLIENTES (
    CODCLIENTE       INTEGER NOT NULL,
    NOME             VARCHAR(60),
    CREDITOCLIENTE   NUMERIC(15,4),          -- credit limit
    FRETEPORCONTA    SMALLINT,               -- freight mode of the client's documents; null: none
    CODREDE          INTEGER,
    CODSEGMENTO      INTEGER,
    CODCIDADE        INTEGER,
    CONSTRAINT PK_CLIENTES PRIMARY KEY (CODCLIENTE)
);

-- Sellers of a client ("V" seller, "A" assistant, "R" representative by VENDEDORES.TIPO).
CREATE TABLE CLI_VENDEDORES (
    CODCLIENTE       INTEGER NOT NULL,
    CODVENDEDOR      INTEGER NOT NULL,
    CONSTRAINT PK_CLI_VENDEDORES PRIMARY KEY (CODCLIENTE, CODVENDEDOR)
);

CREATE TABLE TRANSPORTADORAS (
    CODTRANSP        SMALLINT NOT NULL,
    NOME             VARCHAR(60),
    FRETEPORCONTA    SMALLINT,               -- negative or null: not set
    CONSTRAINT PK_TRANSPORTADORAS PRIMARY KEY (CODTRANSP)
);

CREATE TABLE BANCOS (
    CODBANCO         SMALLINT NOT NULL,
    NROBANCO         SMALLINT,               -- the bank's number in the national system (1, 237, 341, ...)
    NOME             VARCHAR(60),
    CONSTRAINT PK_BANCOS PRIMARY KEY (CODBANCO)
);

-- Fiscal classifications with the approximate-tax shares of the IBPT table (percentages).
CREATE TABLE CLASSFISCAL (
    CODCLASSFISCAL   INTEGER NOT NULL,
    COD_NCM          VARCHAR(10),
    PERCNAC          NUMERIC(9,4),           -- federal share, national goods
    PERCIMP          NUMERIC(9,4),           -- federal share, imported goods
    PERCEST          NUMERIC(9,4),
    PERCMUN          NUMERIC(9,4),
    CONSTRAINT PK_CLASSFISCAL PRIMARY KEY (CODCLASSFISCAL)
);

-- Order kind of a nature of operation, per company.
CREATE TABLE PEDIDOS_NATUREZA (
    CODNATOPER       VARCHAR(10) NOT NULL,
    CODEMPRESA       SMALLINT NOT NULL,
    TIPOPEDIDO       CHAR(1),
    CONSTRAINT PK_PEDIDOS_NATUREZA PRIMARY KEY (CODNATOPER, CODEMPRESA)
);

CREATE TABLE VENDAS (
    NROVENDA         INTEGER NOT NULL,
    CODEMPRESA       SMALLINT,
    CODCLIENTE       INTEGER,
    CODVENDEDOR      INTEGER,
    CODNATOPER       VARCHAR(10),            -- "5.904 ..." : the first five characters name the nature
    NRODOCUMENTO     INTEGER,                -- invoice number; of a loading document, the manifest number
    NROSERIE         INTEGER,
    NRORECARGA       INTEGER,                -- reload: the manifest it reloads
    NROMANIFESTO     INTEGER,                -- manifest the sale was sold against
    SITUACAO         CHAR(1),                -- "C" cancelled, "G" denied, "I" issued
    CHAVEACESSO      VARCHAR(44),
    VALPRODS         NUMERIC(15,4),
    DATAEMISSAO      DATE,
    CONSTRAINT PK_VENDAS PRIMARY KEY (NROVENDA)
);
-- The next sale number is the highest in its range plus one: read off the top of this index.
CREATE DESCENDING INDEX IX_VENDAS_NROVENDA_DESC ON VENDAS (NROVENDA);
-- The invoice's number is checked free in its series, and SEFAZ's protocol is kept by the note's key.
CREATE INDEX IX_VENDAS_NRODOCUMENTO ON VENDAS (NRODOCUMENTO, NROSERIE);
CREATE INDEX IX_VENDAS_CHAVEACESSO ON VENDAS (CHAVEACESSO);

CREATE TABLE VENDAS_PRODS (
    NROVENDA         INTEGER NOT NULL,
    NROITEM          INTEGER NOT NULL,
    CODPRODUTO       INTEGER NOT NULL,
    QTDE             NUMERIC(15,4),
    UN               VARCHAR(6),
    VALTOTAL         NUMERIC(15,4),
    SITTRIB          VARCHAR(4),             -- origin digit and CST/CSOSN
    CODCLASSFISCAL   INTEGER,
    VALIMPOSTO_APROX NUMERIC(15,4),
    ALIQUOTA_APROX   NUMERIC(9,4),
    NROMOVIMENT      INTEGER,
    DESC_ADIC        VARCHAR(500),     -- extra item text, on the CF-e
    CONSTRAINT PK_VENDAS_PRODS PRIMARY KEY (NROVENDA, NROITEM)
);

CREATE TABLE PED_SERVS (
    NROPEDIDO        INTEGER NOT NULL,
    NROITEM          INTEGER NOT NULL,
    CONSTRAINT PK_PED_SERVS PRIMARY KEY (NROPEDIDO, NROITEM)
);

-- Services of a sale, with the order item they came from.
CREATE TABLE VENDAS_SERVS (
    NROVENDA         INTEGER NOT NULL,
    NROITEM          INTEGER NOT NULL,
    NROPEDIDO        INTEGER,
    NROITEM_PED      INTEGER,
    CONSTRAINT PK_VENDAS_SERVS PRIMARY KEY (NROVENDA, NROITEM)
);

-- Order items billed into sales.
CREATE TABLE PED_PRODS_VENDS (
    NROPEDIDO        INTEGER NOT NULL,
    NROITEM          INTEGER NOT NULL,
    NROVENDA         INTEGER NOT NULL,
    NROITEM_VEN      INTEGER,
    QTDE             NUMERIC(15,4)
);
-- The invoice asks, item by item, for the first order item a sale's item came from.
CREATE INDEX IX_PED_PRODS_VENDS_VENDA ON PED_PRODS_VENDS (NROVENDA, NROITEM_VEN, NROPEDIDO);
-- An order's state sums what its items have billed.
CREATE INDEX IX_PED_PRODS_VENDS_PEDIDO ON PED_PRODS_VENDS (NROPEDIDO, NROITEM);

CREATE TABLE ORDENSSERVICO (
    NROORDEM         INTEGER NOT NULL,
    SITUACAO         CHAR(1),                -- "A" open, "F" finished
    NROVENDA         INTEGER,
    NROITEM          INTEGER,
    CONSTRAINT PK_ORDENSSERVICO PRIMARY KEY (NROORDEM)
);

CREATE TABLE ORCAMENTOS (
    NROORCAMENTO     INTEGER NOT NULL,
    CONSTRAINT PK_ORCAMENTOS PRIMARY KEY (NROORCAMENTO)
);

-- Distribution manifests and their orders.
CREATE TABLE ROMANEIO_DST (
    NROROMANEIO      INTEGER NOT NULL,
    CONSTRAINT PK_ROMANEIO_DST PRIMARY KEY (NROROMANEIO)
);

CREATE TABLE ROMANEIO_PED_DST (
    NROROMANEIO      INTEGER NOT NULL,
    NROPEDIDO        INTEGER NOT NULL,
    CONSTRAINT PK_ROMANEIO_PED_DST PRIMARY KEY (NROROMANEIO, NROPEDIDO)
);

-- Lot movements of orders and exchanges.
CREATE TABLE LOTES_MOV (
    NROMOV           INTEGER NOT NULL,
    NROPEDIDO        INTEGER,
    NROTROCA         INTEGER,
    CONSTRAINT PK_LOTES_MOV PRIMARY KEY (NROMOV)
);

-- Goods taken back in exchange on an order.
CREATE TABLE TROCAS (
    NROTROCA         INTEGER NOT NULL,
    NROPEDIDO        INTEGER,
    CODPRODUTO       INTEGER,
    QTDE             NUMERIC(15,4),
    CONSTRAINT PK_TROCAS PRIMARY KEY (NROTROCA)
);

-- Order cuts ("P": pending) and the orders they hold.
CREATE TABLE CORTEPED (
    NROCORTE         INTEGER NOT NULL,
    SITUACAO         CHAR(1),
    CONSTRAINT PK_CORTEPED PRIMARY KEY (NROCORTE)
);

CREATE TABLE CORTEPED_CORTE (
    NROCORTE         INTEGER NOT NULL,
    NROPEDIDO        INTEGER NOT NULL,
    CONSTRAINT PK_CORTEPED_CORTE PRIMARY KEY (NROCORTE, NROPEDIDO)
);

-- Minimum-sale ('MI') and multiple-sale ('MU') rules.
CREATE TABLE VENDAMULTIPLA (
    CODREGRA         INTEGER NOT NULL,
    TIPO             CHAR(2),
    CODEMPRESA       SMALLINT,               -- null or 0: every company
    PADRAO_PEDIDO    CHAR(1),                -- 'A': every order model
    CODGRUPOVEND     INTEGER,
    CODVENDEDOR      INTEGER,
    TIPOPEDIDO       CHAR(1),
    CODPRODUTO       VARCHAR(20),            -- what the rule covers: a product, or a group, subgroup or family
    CODGRUPO         INTEGER,
    CODSUBGRUPO      INTEGER,
    CODFAMILIA       INTEGER,
    UNDIG            VARCHAR(6),             -- empty: any unit
    ITEM             CHAR(1),                -- "V" sold, "T" exchanged, "A" both
    QTDE             NUMERIC(15,4),
    CONSTRAINT PK_VENDAMULTIPLA PRIMARY KEY (CODREGRA)
);

-- Product blocks: to whom a block applies and what it covers (0, null or empty: any / not set).
CREATE TABLE BLOQPRODS (
    CODBLOQUEIO      INTEGER NOT NULL,
    DESCRICAO        VARCHAR(60),
    CONSTRAINT PK_BLOQPRODS PRIMARY KEY (CODBLOQUEIO)
);

CREATE TABLE BLOQPRODS_PARA (
    CODBLOQUEIO      INTEGER NOT NULL,
    CODGRUPOVEND     INTEGER,
    CODVENDEDOR      INTEGER,
    TIPOPED          CHAR(1),
    MODELOPED        CHAR(1),
    CODCLIENTE       INTEGER,
    CODREDE          INTEGER,
    CODSEGMENTO      INTEGER,
    CODCIDADE        INTEGER
);

CREATE TABLE BLOQPRODS_CONFIG (
    CODBLOQUEIO      INTEGER NOT NULL,
    CODFAMILIA       INTEGER,
    CODGRUPO         INTEGER,
    CODSUBGRUPO      INTEGER,
    CODPRODUTO       INTEGER,
    CODMARCA         INTEGER
);

CREATE TABLE PORTADORES (
    CODPORTADOR      SMALLINT NOT NULL,
    DESCRICAO        VARCHAR(40),
    BAIXACONTA       CHAR(1),                -- "T": a split to this carrier settles at billing
    DESCONTAR_LIMITE_CREDITO CHAR(1),        -- "T": open amounts count against the credit limit; null "F"
    CONSTRAINT PK_PORTADORES PRIMARY KEY (CODPORTADOR)
);

CREATE TABLE CAIXAS (
    CODCAIXA         SMALLINT NOT NULL,
    DESCRICAO        VARCHAR(40),
    CODEMPRESA       SMALLINT,               -- set on some row: registers are per company
    PADRAO           CHAR(1),                -- "T": default register
    CONSTRAINT PK_CAIXAS PRIMARY KEY (CODCAIXA)
);

CREATE TABLE PLANOCONTAS (
    CODPLANOCONTA    INTEGER NOT NULL,
    DESCRICAO        VARCHAR(60),
    TIPO             CHAR(1),                -- "P": its entries are split
    CONSTRAINT PK_PLANOCONTAS PRIMARY KEY (CODPLANOCONTA)
);

CREATE TABLE CONTASRECEBER (
    NROLANCTO        INTEGER NOT NULL,
    NROVENDA         INTEGER,
    NROPARC          SMALLINT,
    CODCLIENTE       INTEGER,
    CODEMPRESA       SMALLINT,
    CODPORTADOR      SMALLINT,
    CODCAIXA         SMALLINT,
    CODPLANOCONTA    INTEGER,
    CODCENTCUSTO     INTEGER,
    NROSERIE         VARCHAR(5),
    VALOR            NUMERIC(15,4),
    VALORPAGO        NUMERIC(15,4),
    VALORDESCONTO    NUMERIC(15,4),
    VALORJUROS       NUMERIC(15,4),
    VALORMULTA       NUMERIC(15,4),
    VALOUTROSACRESC  NUMERIC(15,4),
    VALDESPESAS      NUMERIC(15,4),
    DATAVENCTO       DATE,
    DATAPAGTO        DATE,
    DATACREDITO      DATE,
    SITUACAO         CHAR(1),                -- "P" paid, "C" cancelled, "S" replaced
    OBS              VARCHAR(2000),
    CONSTRAINT PK_CONTASRECEBER PRIMARY KEY (NROLANCTO)
);
-- Billing, the invoice and the slips read a sale's receivables, in their order.
CREATE INDEX IX_CONTASRECEBER_NROVENDA ON CONTASRECEBER (NROVENDA, NROLANCTO);

-- Abatements of a receivable.
CREATE TABLE CONTASRECEBER_ABAT (
    NRO              INTEGER NOT NULL,
    NROLANCTO        INTEGER NOT NULL,
    DATAABAT         TIMESTAMP,
    VALDESCONTOABAT  NUMERIC(15,4),
    VALCREDITO       NUMERIC(15,4),
    ORIGEM           VARCHAR(5),
    NROORIGEM        INTEGER,
    MOTIVO           VARCHAR(200),
    CONSTRAINT PK_CONTASRECEBER_ABAT PRIMARY KEY (NRO)
);

CREATE TABLE CHEQUES_REC (
    NROCHEQUE        INTEGER NOT NULL,
    CODCLIENTE       INTEGER,
    VALOR            NUMERIC(15,4),
    SITUACAO         CHAR(1),                -- "A": open
    DATAVENCTO       DATE,
    CONSTRAINT PK_CHEQUES_REC PRIMARY KEY (NROCHEQUE)
);

-- Payment of an order split among carriers (NROPARC 0 or null: paid at billing).
CREATE TABLE PED_DESDOBRAMENTO (
    NROPEDIDO        INTEGER NOT NULL,
    NROPARC          SMALLINT,
    CODPORTADOR      SMALLINT,
    VALOR            NUMERIC(15,4)
);

-- Cash book.
CREATE TABLE LANCAMENTOS (
    NROLANCTO            INTEGER NOT NULL,
    NROLANCTO_PK         INTEGER,
    DATA                 DATE,
    VALOR                NUMERIC(15,4),
    TIPO                 CHAR(1),            -- "E" entry, "S" exit
    HISTORICO            VARCHAR(250),
    CODCAIXA             SMALLINT,
    ORIGEM               VARCHAR(5),
    NROORIGEM            INTEGER,
    AUTOMATICO           CHAR(1),
    CODPORTADOR          SMALLINT,
    CODEMPRESA           SMALLINT,
    CODPLANOCONTA        INTEGER,
    NROLOTE              INTEGER,
    CODUSUARIO           VARCHAR(30),
    TIPODIARIO           CHAR(1),            -- "L" entry, "A" opening of a lot
    VALORCAPITAL         NUMERIC(15,4),
    VALORDESCONTO        NUMERIC(15,4),
    VALORJUROS           NUMERIC(15,4),
    RESIDENCIAL          CHAR(1),
    COMERCIAL            CHAR(1),
    BOXGARAGEM           CHAR(1),
    DEPOSITO             CHAR(1),
    NRODOCUMENTO         VARCHAR(20),
    NROACERTO            INTEGER,
    NROCOBRANCA          INTEGER,
    NROLOTELANCTO        INTEGER,
    DESCLOTELANCTO       VARCHAR(60),
    CODCENTCUSTO         INTEGER,
    CODCOND              INTEGER,            -- condominium installations
    NROREMESSA           INTEGER,
    VALORMULTA           NUMERIC(15,4),
    VALORDESPESAS_BAIXA  NUMERIC(15,4),
    DATACREDITO          DATE,
    COMPT                DATE,
    NROSERIE             VARCHAR(5),
    CODFUNCIONARIO       INTEGER,
    INTEGRAR_SPED        CHAR(1),
    CONSTRAINT PK_LANCAMENTOS PRIMARY KEY (NROLANCTO)
);

-- Split of a cash-book entry over plan accounts.
CREATE TABLE DESDOBRAMENTOS (
    NRODESDOBR       INTEGER NOT NULL,
    NROLANCTO        INTEGER NOT NULL,
    CODPLANOCONTA    INTEGER,
    CODCENTCUSTO     INTEGER,
    VALOR            NUMERIC(15,4),
    CONSTRAINT PK_DESDOBRAMENTOS PRIMARY KEY (NRODESDOBR)
);

CREATE TABLE LANCAMENTOS_COMP (
    NROLANCTO        INTEGER NOT NULL,
    CODPLANOCONTA    INTEGER,
    CODCENTCUSTO     INTEGER,
    DATA             DATE,
    VALOR            NUMERIC(15,4),
    NROORIGEM        INTEGER,
    ORIGEM           VARCHAR(5),
    CONSTRAINT PK_LANCAMENTOS_COMP PRIMARY KEY (NROLANCTO)
);

CREATE SEQUENCE GEN_VENDAS_NROVENDA;
CREATE SEQUENCE GEN_PEDIDOS_NROPEDIDO;
CREATE SEQUENCE GEN_LANCAMENTOS_NROLANCTO;
CREATE SEQUENCE GEN_DESDOBRAMENTOS_NRODESDOBR;
CREATE SEQUENCE GEN_LANCAMENTOS_COMP_NROLANCTO;
CREATE SEQUENCE GEN_CONTASRECEBER_ABAT;

-- The last code handed out per numbered column and range. Code numbering
-- reads the highest stored code and this row together and moves the row on
-- in a short transaction of its own, so that two calls never get the same
-- code even before either has inserted its row.
CREATE TABLE NUMERACAO_CODIGOS (
    TABELA           VARCHAR(31) NOT NULL,
    CAMPO            VARCHAR(31) NOT NULL,
    FAIXA_INI        BIGINT NOT NULL,        -- start of the range (exclusive)
    ULTIMO           BIGINT NOT NULL,
    CONSTRAINT PK_NUMERACAO_CODIGOS PRIMARY KEY (TABELA, CAMPO, FAIXA_INI)
);

-- Working days of a salesperson in a period: the days on which the seller
-- took at least one order.
SET TERM ^ ;
CREATE PROCEDURE CALCULA_DIAS_TRABALHADOS (DATAINI DATE, DATAFIM DATE, CODVENDEDOR INTEGER)
RETURNS (DIASTRAB INTEGER)
AS
BEGIN
    SELECT COUNT(DISTINCT P.DATAPEDIDO) FROM PEDIDOS P
     WHERE P.CODVENDEDOR = :CODVENDEDOR AND P.DATAPEDIDO BETWEEN :DATAINI AND :DATAFIM
      INTO :DIASTRAB;
    SUSPEND;
END^
SET TERM ; ^

-- ===================================================================
-- Tax rules and price lists: ICMS, ICMS-ST and IPI lookups, the
-- price-list engine. Percentages NUMERIC(15,4); unit prices
-- NUMERIC(18,6) (installations with five-decimal prices). Match columns
-- of the rule tables: null, empty or 0 match anything.
-- ===================================================================

ALTER TABLE EMPRESAS
    ADD CODCIDADE          INTEGER,          -- the company's city: its state is the origin state
    ADD OBRIGARIPI         CHAR(1),          -- "T": every item looks its IPI up
    ADD PERCACRESC_PRECOPF NUMERIC(15,4);    -- surcharge on prices to natural persons (after the group's)

ALTER TABLE PRODUTOS
    ADD UN                 VARCHAR(6),       -- the product's own unit
    ADD CODCLASSFISCAL     INTEGER,
    ADD CEST               VARCHAR(9),
    ADD PERCIPI            NUMERIC(15,4),
    ADD PRECOVENDA         NUMERIC(18,6),    -- base price
    ADD PRECOMINIMO        NUMERIC(18,6),    -- 0: the base price is the minimum
    ADD PRECOMAXIMO        NUMERIC(18,6);    -- 0: no maximum

CREATE INDEX IX_PRODUTOS_CLASSFISCAL ON PRODUTOS (CODCLASSFISCAL);

ALTER TABLE PEDIDOS
    ADD DATA               DATE;             -- the client's last price goes by it

ALTER TABLE PED_PRODS
    ADD PRECO              NUMERIC(18,6);

CREATE INDEX IX_PED_PRODS_PRODUTO ON PED_PRODS (CODPRODUTO);

ALTER TABLE CLIENTES
    ADD PESSOA             CHAR(1),          -- "F" natural person, "J" company, "E" foreign
    ADD CONTRIBUINTE       CHAR(1),          -- ICMS taxpayer class
    ADD CONSUM_FINAL       CHAR(1),          -- "T": final consumer
    ADD OPC_TRIBUTARIA     SMALLINT,         -- tax option; 1 and 4: Simples Nacional
    ADD CODREGIAO          INTEGER;          -- null or 0: the city's region

ALTER TABLE CLASSFISCAL
    ADD CEST               VARCHAR(9),
    ADD CODIPI             INTEGER,          -- IPI of exits
    ADD CODIPI_ENT         INTEGER,          -- IPI of entries
    ADD PERCIPI            NUMERIC(15,4),
    ADD ENQ_IPI            VARCHAR(3);       -- IPI legal framework code

ALTER TABLE VENDAS_PRODS
    ADD VALICMSCREDSN      NUMERIC(15,4);    -- Simples Nacional ICMS credit of the item

-- ICMS rates of each state (the fall-back of every ICMS lookup).
CREATE TABLE ESTADOS (
    UF               CHAR(2) NOT NULL,
    NOME             VARCHAR(40),
    PERCICMS         NUMERIC(15,4),
    PERCICMS_ST      NUMERIC(15,4),
    PERCFCP          NUMERIC(15,4),
    PERCICMS_INTER   NUMERIC(15,4),
    PERCICMS_INTRA   NUMERIC(15,4),
    CONSTRAINT PK_ESTADOS PRIMARY KEY (UF)
);

CREATE TABLE CIDADES (
    CODCIDADE        INTEGER NOT NULL,
    NOME             VARCHAR(60),
    UF               CHAR(2),
    CODREGIAO        INTEGER,
    CONSTRAINT PK_CIDADES PRIMARY KEY (CODCIDADE)
);

CREATE TABLE FORNECEDORES (
    CODFORNEC        INTEGER NOT NULL,
    NOME             VARCHAR(60),
    CODCIDADE        INTEGER,
    CONSTRAINT PK_FORNECEDORES PRIMARY KEY (CODFORNEC)
);

-- IPI situations and rates.
CREATE TABLE IPI (
    CODIPI           INTEGER NOT NULL,
    CSTIPI           VARCHAR(2),
    PERCIPI          NUMERIC(15,4),
    CONSTRAINT PK_IPI PRIMARY KEY (CODIPI)
);

-- IPI of a classification per company and note type ("E" entry, "S" exit).
CREATE TABLE CLASSFISCAL_IPI (
    CODCLASSFISCAL   INTEGER NOT NULL,
    CODEMPRESA       SMALLINT NOT NULL,
    TIPO             CHAR(1) NOT NULL,
    CSTIPI           VARCHAR(2),
    PERCIPI          NUMERIC(15,4),
    ENQ_IPI          VARCHAR(3),
    EXTIPI           VARCHAR(3),             -- TIPI exception code
    CONSTRAINT PK_CLASSFISCAL_IPI PRIMARY KEY (CODCLASSFISCAL, CODEMPRESA, TIPO)
);

-- Tax situation codes (origin digit and CST/CSOSN).
CREATE TABLE SIT_TRIB (
    CODSIT_TRIB      VARCHAR(5) NOT NULL,
    DESCRICAO        VARCHAR(100),
    CALCSUBST        CHAR(1),                -- "T": the situation calculates ICMS-ST
    CONSTRAINT PK_SIT_TRIB PRIMARY KEY (CODSIT_TRIB)
);

CREATE TABLE TIPOOPERACAO (
    CODTIPO          INTEGER NOT NULL,
    DESCRICAO        VARCHAR(60),
    COD_BENEF_FISCAL VARCHAR(10),
    N_ENV_CBENEF     CHAR(1),                -- not "F": the invoice says "SEM CBENEF"
    CONSTRAINT PK_TIPOOPERACAO PRIMARY KEY (CODTIPO)
);

CREATE TABLE NATOPERACAO (
    CODNATOPER       VARCHAR(10) NOT NULL,
    DESCRICAO        VARCHAR(60),
    CODTIPO          INTEGER,                -- operation type
    PERCICMS         NUMERIC(15,4),
    SITTRIB          VARCHAR(5),
    CODNATOPER_ST    VARCHAR(10),            -- the nature used under ICMS-ST
    CALCULAIPI       CHAR(1),
    CODIPI           INTEGER,
    ENQ_IPI          VARCHAR(3),
    CONSTRAINT PK_NATOPERACAO PRIMARY KEY (CODNATOPER)
);

-- ICMS rules of one product (PROD_ICMS) and of a fiscal classification (CF_ICMS).
CREATE TABLE PROD_ICMS (
    CODPRODUTO              INTEGER NOT NULL,
    UF                      CHAR(2),         -- destination state
    UF_ORIGEM               CHAR(2),         -- the company's state
    CODEMPRESA              SMALLINT,
    CODREDE                 INTEGER,
    CONTRIBUINTE            CHAR(1),
    CONSUM_FINAL            CHAR(1),
    OPC_TRIBUTARIA          SMALLINT,
    SITTRIB                 VARCHAR(5),
    PERCICMS                NUMERIC(15,4),
    PERCREDUCAO             NUMERIC(15,4),
    PERCREDUCAO_ST          NUMERIC(15,4),
    PERCICMS_ST             NUMERIC(15,4),
    PERCREDALIQUOTA         NUMERIC(15,4),
    PERCDIFERIMENTO         NUMERIC(15,4),
    PERCFCP                 NUMERIC(15,4),
    PERCICMS_INTER          NUMERIC(15,4),
    PERCICMS_INTRA          NUMERIC(15,4),
    PERCREDEFET             NUMERIC(15,4),
    PERCICMSEFET            NUMERIC(15,4),
    COD_BENEF_FISCAL        VARCHAR(10),
    PERCICMSCRED            NUMERIC(15,4),
    N_ENV_CBENEF            CHAR(1),
    MOT_DES_ICMS            INTEGER,         -- ICMS desoneration reason
    SOMAR_PERCICMS_BASEICMS CHAR(1)
);
CREATE INDEX IX_PROD_ICMS_PRODUTO ON PROD_ICMS (CODPRODUTO);

CREATE TABLE CF_ICMS (
    CODCLASSFISCAL          INTEGER NOT NULL,
    UF                      CHAR(2),
    UF_ORIGEM               CHAR(2),
    CODEMPRESA              SMALLINT,
    CODREDE                 INTEGER,
    CONTRIBUINTE            CHAR(1),
    CONSUM_FINAL            CHAR(1),
    OPC_TRIBUTARIA          SMALLINT,
    SITTRIB                 VARCHAR(5),
    PERCICMS                NUMERIC(15,4),
    PERCREDUCAO             NUMERIC(15,4),
    PERCREDUCAO_ST          NUMERIC(15,4),
    PERCICMS_ST             NUMERIC(15,4),
    PERCREDALIQUOTA         NUMERIC(15,4),
    PERCDIFERIMENTO         NUMERIC(15,4),
    PERCFCP                 NUMERIC(15,4),
    PERCICMS_INTER          NUMERIC(15,4),
    PERCICMS_INTRA          NUMERIC(15,4),
    PERCREDEFET             NUMERIC(15,4),
    PERCICMSEFET            NUMERIC(15,4),
    COD_BENEF_FISCAL        VARCHAR(10),
    PERCICMSCRED            NUMERIC(15,4),
    N_ENV_CBENEF            CHAR(1),
    MOT_DES_ICMS            INTEGER,
    CODMENSAGEM             INTEGER,
    CODINCISO               SMALLINT,
    SOMAR_PERCICMS_BASEICMS CHAR(1)
);
CREATE INDEX IX_CF_ICMS_CLASSFISCAL ON CF_ICMS (CODCLASSFISCAL);

-- Fiscal operation configuration: the columns the ICMS and CEST lookups read.
CREATE TABLE CONFIG_OPERACOES (
    CODCONFIG              INTEGER NOT NULL,
    DESCRICAO              VARCHAR(100),
    UF_DEST                CHAR(2),
    CODEMPRESA             SMALLINT,
    CODREDE                INTEGER,
    CONTRIBUINTE           CHAR(1),
    CONSUM_FINAL           CHAR(1),
    OPCAO_TRIBUTARIA       SMALLINT,
    MOV_CODNATOPER         VARCHAR(10),
    CEST                   VARCHAR(9),
    ICMS_PERCICMS          NUMERIC(15,4),
    ICMS_PERCREDUCAO       NUMERIC(15,4),
    ICMS_PERCREDUCAOST     NUMERIC(15,4),
    ICMS_PERCICMSST        NUMERIC(15,4),
    ICMS_PERCMVA           NUMERIC(15,4),
    ICMS_PERCDIFERIMENTO   NUMERIC(15,4),
    ICMS_CODBENEFICIO      VARCHAR(10),
    ICMS_PERCCREDITOICMS   NUMERIC(15,4),
    OUTROS_PERCFCP         NUMERIC(15,4),
    CONSTRAINT PK_CONFIG_OPERACOES PRIMARY KEY (CODCONFIG)
);

-- Products or fiscal classifications a rule is restricted to, one per row
-- (NRO from its generator when not given).
CREATE TABLE CONFIG_OPERACOES_PRODS (
    NRO              INTEGER NOT NULL,
    CODCONFIG        INTEGER NOT NULL,
    CODPRODUTO       INTEGER,
    CODCLASSFISCAL   INTEGER,
    CONSTRAINT PK_CONFIG_OPERACOES_PRODS PRIMARY KEY (NRO)
);
CREATE INDEX IX_CONFIG_OPERACOES_PRODS_PROD ON CONFIG_OPERACOES_PRODS (CODPRODUTO);
CREATE INDEX IX_CONFIG_OPERACOES_PRODS_CFG ON CONFIG_OPERACOES_PRODS (CODCONFIG);
CREATE SEQUENCE GEN_CONFIG_OPERACOES_PRODS;
SET TERM ^ ;
CREATE TRIGGER CONFIG_OPERACOES_PRODS_BI FOR CONFIG_OPERACOES_PRODS BEFORE INSERT AS
BEGIN
    IF (NEW.NRO IS NULL) THEN NEW.NRO = NEXT VALUE FOR GEN_CONFIG_OPERACOES_PRODS;
END^
SET TERM ; ^

-- ICMS-ST rules: of one product, else of a classification.
CREATE TABLE CF_SUBST (
    CODPRODUTO         INTEGER,
    CODCLASSFISCAL     INTEGER,
    UF                 CHAR(2),
    UF_ORIGEM          CHAR(2),
    CODREDE            INTEGER,
    CODEMPRESA         SMALLINT,
    COMSUBSTITUICAO    CHAR(1),              -- "T": ICMS-ST applies
    PERC               NUMERIC(15,4),        -- margin (MVA)
    PERC_ST_COM        NUMERIC(15,4),
    PERC_ST_COM_IMPORT NUMERIC(15,4),
    PERCREDUCAO_ST     NUMERIC(15,4),
    PERC_ST_ORIG       NUMERIC(15,4),
    CODINCISO          SMALLINT,             -- special case (inciso) of the calculators
    PERCREDUCAO_BASE   NUMERIC(15,4)
);
CREATE INDEX IX_CF_SUBST_PRODUTO ON CF_SUBST (CODPRODUTO);
CREATE INDEX IX_CF_SUBST_CLASSFISCAL ON CF_SUBST (CODCLASSFISCAL);

-- ICMS-ST that purchases bear (entry cost).
CREATE TABLE CF_ST_CALC (
    CODCLASSFISCAL      INTEGER NOT NULL,
    CODFORNEC           INTEGER NOT NULL,
    CODNATOPER          VARCHAR(10),
    CODTIPO             INTEGER,
    CALCULAR_ST_ENTRADA CHAR(1),
    PERCREDUCAO_ST      NUMERIC(15,4),
    PERC_ST             NUMERIC(15,4),
    PERCICMS_ST         NUMERIC(15,4),
    PERCREDUCAO         NUMERIC(15,4),
    PERCICMS            NUMERIC(15,4)
);

-- Stock movements (the latest average cost).
CREATE TABLE MOVESTOQUE (
    NROMOV           INTEGER NOT NULL,
    CODPRODUTO       INTEGER NOT NULL,
    DATA             DATE,
    CUSTOMEDIO       NUMERIC(18,6),
    CODEMPRESA       SMALLINT,
    CONSTRAINT PK_MOVESTOQUE PRIMARY KEY (NROMOV)
);
CREATE INDEX IX_MOVESTOQUE_PRODUTO ON MOVESTOQUE (CODPRODUTO, DATA);

CREATE TABLE GRUPOS (
    CODGRUPO           INTEGER NOT NULL,
    DESCRICAO          VARCHAR(60),
    PERCACRESC_PRECOPF NUMERIC(15,4),        -- surcharge on prices to natural persons
    PRECOUNICO         CHAR(1),              -- "T": the group's price list is controlled by group
    CONSTRAINT PK_GRUPOS PRIMARY KEY (CODGRUPO)
);

-- Suppliers of a product.
CREATE TABLE PROD_FORNECS (
    CODPRODUTO       INTEGER NOT NULL,
    CODFORNEC        INTEGER NOT NULL,
    CONSTRAINT PK_PROD_FORNECS PRIMARY KEY (CODPRODUTO, CODFORNEC)
);

-- Unit conversions of a product: FATOR units of the product's own unit per
-- unit; PRECO, when above 0, a price factor of that unit.
CREATE TABLE PRODUTOS_UNCONV (
    CODPRODUTO       INTEGER NOT NULL,
    UN               VARCHAR(6) NOT NULL,
    FATOR            NUMERIC(15,4),
    PRECO            NUMERIC(15,4),
    CONSTRAINT PK_PRODUTOS_UNCONV PRIMARY KEY (CODPRODUTO, UN)
);

-- The unit a client buys a product in.
CREATE TABLE CLIENTES_PROD_UN (
    CODCLIENTE       INTEGER NOT NULL,
    CODPRODUTO       INTEGER NOT NULL,
    UN               VARCHAR(6),
    CONSTRAINT PK_CLIENTES_PROD_UN PRIMARY KEY (CODCLIENTE, CODPRODUTO)
);

CREATE TABLE CPAGTO (
    CODCPAGTO        INTEGER NOT NULL,
    DESCRICAO        VARCHAR(60),
    PERCDESCONTO     NUMERIC(15,4),
    PERCACRESC       NUMERIC(15,4),
    CONSTRAINT PK_CPAGTO PRIMARY KEY (CODCPAGTO)
);

-- Price lists. Percentage lists: TIPO "A" adds PERCENTUAL to the base price,
-- any other type takes it off. Product lists hold a price per product.
CREATE TABLE LISTAPRECOS (
    CODLISTA          SMALLINT NOT NULL,
    DESCRICAO         VARCHAR(60),
    TIPO              CHAR(1),
    PERCENTUAL        NUMERIC(15,4),
    SITUACAO          CHAR(1),               -- "A" active, "I" inactive
    DATAINICIAL       DATE,
    DATAFINAL         DATE,
    PERMITEDESCCPAGTO CHAR(1),               -- "T": payment-condition discount applies
    NAOEXIBIRDESCONTO CHAR(1),
    TIPO_LIST         CHAR(1),               -- seller type of the list, "T" for every type
    PADRAO            CHAR(1),               -- "T": the default list
    CONSTRAINT PK_LISTAPRECOS PRIMARY KEY (CODLISTA)
);

-- Who a list is for; every column null, empty or 0 means any.
CREATE TABLE LISTAPRECOS_CLI (
    CODLISTA         SMALLINT NOT NULL,
    CODCLIENTE       INTEGER,
    CODVENDEDOR      INTEGER,
    CODEMPRESA       SMALLINT,
    PESSOA           CHAR(1),
    CONTRIBUINTE     CHAR(1),
    CONSUM_FINAL     CHAR(1),
    OPC_TRIBUTARIA   SMALLINT,
    UF               CHAR(2),
    CODREDE          INTEGER,
    CODREGIAO        INTEGER,
    CODSEGMENTO      INTEGER,
    CODCIDADE        INTEGER
);
CREATE INDEX IX_LISTAPRECOS_CLI_LISTA ON LISTAPRECOS_CLI (CODLISTA);
CREATE INDEX IX_LISTAPRECOS_CLI_CLIENTE ON LISTAPRECOS_CLI (CODCLIENTE);

CREATE TABLE LISTAPRECOS_VEND (
    CODLISTA         SMALLINT NOT NULL,
    CODVENDEDOR      INTEGER NOT NULL,
    CONSTRAINT PK_LISTAPRECOS_VEND PRIMARY KEY (CODLISTA, CODVENDEDOR)
);

CREATE TABLE PROD_LISTAPRECOS (
    CODLISTA           SMALLINT NOT NULL,
    CODPRODUTO         INTEGER NOT NULL,
    UN                 VARCHAR(6),           -- empty: the product's own unit
    PRECO              NUMERIC(18,6),
    TIPOPRECO          SMALLINT,             -- 2: authorised-discount price
    PERCDESC_APLICAVEL NUMERIC(15,4),
    PRECO_AUTORIZADO   NUMERIC(18,6),
    PERCDESC_MAX       NUMERIC(15,4),
    PERCACRESC_MAX     NUMERIC(15,4),
    TIPO               CHAR(1)               -- distributors: "O" any seller, else the seller type
);
CREATE INDEX IX_PROD_LISTAPRECOS_PRODUTO ON PROD_LISTAPRECOS (CODPRODUTO, CODLISTA);

-- Client prices per list.
CREATE TABLE CLI_LISTAPRECOS (
    CODCLIENTE       INTEGER NOT NULL,
    CODPRODUTO       INTEGER NOT NULL,
    CODLISTA         SMALLINT NOT NULL,
    PRECO            NUMERIC(18,6),
    CONSTRAINT PK_CLI_LISTAPRECOS PRIMARY KEY (CODCLIENTE, CODPRODUTO, CODLISTA)
);

-- Groups whose products are priced by list.
CREATE TABLE GRUP_LISTAPRECOS (
    CODGRUPO         INTEGER NOT NULL,
    CODLISTA         SMALLINT NOT NULL,
    CONSTRAINT PK_GRUP_LISTAPRECOS PRIMARY KEY (CODGRUPO, CODLISTA)
);

CREATE TABLE PROMOCOES (
    NROPROMOCAO       INTEGER NOT NULL,
    DESCRICAO         VARCHAR(60),
    DATAINICIAL       DATE,
    DATAFINAL         DATE,
    CODEMPRESA        SMALLINT,              -- null or 0: every company
    PERMITEDESCCPAGTO CHAR(1),
    NAOEXIBIRDESCONTO CHAR(1),
    CONSTRAINT PK_PROMOCOES PRIMARY KEY (NROPROMOCAO)
);

CREATE TABLE PROMOCOES_PRODS (
    NROPROMOCAO      INTEGER NOT NULL,
    CODPRODUTO       INTEGER NOT NULL,
    UN               VARCHAR(6),             -- empty: any unit
    QTDE             NUMERIC(15,4),          -- minimum ordered quantity; 0: any
    QTDEPROMO        NUMERIC(15,4),          -- quantity promotions (not priced here)
    VALORPROMOCAO    NUMERIC(18,6),
    PRECOMINIMO      NUMERIC(18,6),
    PRECOMAXIMO      NUMERIC(18,6)
);
CREATE INDEX IX_PROMOCOES_PRODS_PRODUTO ON PROMOCOES_PRODS (CODPRODUTO);

-- Who a promotion is for; every column null or 0 means any.
CREATE TABLE PROMOCOES_CLI (
    NROPROMOCAO      INTEGER NOT NULL,
    CODCLIENTE       INTEGER,
    CODREDE          INTEGER,
    CODSEGMENTO      INTEGER,
    CODVENDEDOR      INTEGER,
    CODGRUPOVEND     INTEGER
);
CREATE INDEX IX_PROMOCOES_CLI_PROMOCAO ON PROMOCOES_CLI (NROPROMOCAO);

CREATE TABLE PROMOCOES_VEND (
    NROPROMOCAO      INTEGER NOT NULL,
    CODVENDEDOR      INTEGER NOT NULL,
    CONSTRAINT PK_PROMOCOES_VEND PRIMARY KEY (NROPROMOCAO, CODVENDEDOR)
);

-- Discount table; every match column null or 0 means any.
CREATE TABLE TAB_DESCONTOS (
    CODDESCONTO       INTEGER NOT NULL,
    PERCDESC          NUMERIC(15,4),
    APLICADESCONTO    CHAR(1),               -- "T": the price takes the discount; else only the minimum
    CODCLIENTE        INTEGER,
    CODFORNEC         INTEGER,
    CODVENDEDOR       INTEGER,
    CODGRUPO          INTEGER,
    CODSUBGRUPO       INTEGER,
    CODPRODUTO        INTEGER,
    CODREGIAO         INTEGER,
    CODREDE           INTEGER,
    CODEMPRESA        SMALLINT,
    CODCPAGTO         INTEGER,
    DTINICIO          DATE,
    DTFIM             DATE,
    QTINI             NUMERIC(15,4),         -- 0: any quantity
    QTFIM             NUMERIC(15,4),
    PRIORITARIA       CHAR(1),
    NAOEXIBIRDESCONTO CHAR(1),
    CONSTRAINT PK_TAB_DESCONTOS PRIMARY KEY (CODDESCONTO)
);
CREATE INDEX IX_TAB_DESCONTOS_PRODUTO ON TAB_DESCONTOS (CODPRODUTO);
-- Warehouse: bar codes, product lots and stock at a date
-- ===================================================================

ALTER TABLE CONFIG
    ADD INVENTARIO_FINALIZAR      CHAR(1),   -- "T": finishing an inventory count also closes it
    ADD INVENTARIO_EXIBIR_ESTOQUE CHAR(1);   -- whether the counting devices show the stock

ALTER TABLE PRODUTOS
    ADD CODBARRASFAB     VARCHAR(60);        -- manufacturer's bar code
CREATE INDEX IX_PRODUTOS_CODBARRASFAB ON PRODUTOS (CODBARRASFAB);

-- The bar code of a unit (a box of 12 has its own).
ALTER TABLE PRODUTOS_UNCONV
    ADD CODBARRAS        VARCHAR(60);
CREATE INDEX IX_PRODUTOS_UNCONV_CODBARRAS ON PRODUTOS_UNCONV (CODBARRAS);

-- Product lots (medicines, perishables).
CREATE TABLE LOTES (
    NROLOTE          INTEGER NOT NULL,
    LOTE             VARCHAR(30),            -- the lot's name as printed
    CONSTRAINT PK_LOTES PRIMARY KEY (NROLOTE)
);

-- Stock at a date is the entries ("E") minus the other types up to that date, movements of
-- origin "C" left out (MOVESTOQUE_SALDO below keeps it summed).
ALTER TABLE MOVESTOQUE
    ADD TIPO             CHAR(1),            -- "E" entry; any other value an exit
    ADD QTDE             NUMERIC(15,4),
    ADD ORIGEM           CHAR(1),            -- "C": not a stock movement
    ADD CODTIPOEST       INTEGER,            -- stock type; null: the general stock (0)
    ADD NROLOTE          INTEGER;            -- product lot; null or 0: none

-- The movements summed per product, stock type, period (a year, a month, a day) and lot, kept by
-- the trigger below, so the stock at a date reads a few sums per product instead of its whole
-- history: the years before the date's year, its months before the date's month, its days up
-- to the date. Each transaction adds to rows of its own (PARCELA), so concurrent movements of
-- one product never update the same row; MOVESTOQUE_SALDO_CONSOLIDAR folds the rows of ended
-- transactions into PARCELA 0.
CREATE TABLE MOVESTOQUE_SALDO (
    CODPRODUTO       INTEGER NOT NULL,
    CODTIPOEST       INTEGER NOT NULL,       -- the movement's; null: 0
    NIVEL            SMALLINT NOT NULL,      -- 1 a year, 2 a month, 3 a day
    INICIO           DATE NOT NULL,          -- the period's first day
    NROLOTE          INTEGER NOT NULL,       -- the movement's; null: 0
    PARCELA          BIGINT NOT NULL,        -- the writing transaction's number; 0: folded
    QTDE             NUMERIC(18,4) NOT NULL, -- entries minus the other types
    CONSTRAINT PK_MOVESTOQUE_SALDO PRIMARY KEY (CODPRODUTO, CODTIPOEST, NIVEL, INICIO, NROLOTE, PARCELA)
);
CREATE INDEX IX_MOVESTOQUE_SALDO_PARCELA ON MOVESTOQUE_SALDO (PARCELA);
-- A transaction's number comes from here, not from the engine's count, which a restore starts again.
CREATE SEQUENCE GEN_MOVESTOQUE_SALDO;

-- One row: whether the sums cover every movement. A database that had movements before the sums
-- were kept starts without ("F") until MOVESTOQUE_SALDO_RECALCULAR has run; till then the stock
-- at a date is summed over the movements. A table, not a sequence: it commits with the sums.
CREATE TABLE MOVESTOQUE_SALDO_ESTADO (
    ID               SMALLINT NOT NULL CHECK (ID = 1),
    COMPLETO         CHAR(1) NOT NULL,       -- "T": every movement is in the sums
    CONSTRAINT PK_MOVESTOQUE_SALDO_ESTADO PRIMARY KEY (ID)
);
INSERT INTO MOVESTOQUE_SALDO_ESTADO (ID, COMPLETO)
  SELECT 1, IIF(EXISTS(SELECT 1 FROM MOVESTOQUE), 'F', 'T') FROM RDB$DATABASE;
CREATE EXCEPTION E_MOVESTOQUE_SALDO_SNAPSHOT 'MOVESTOQUE_SALDO_RECALCULAR exige uma transacao SNAPSHOT';

SET TERM ^ ;
CREATE PROCEDURE MOVESTOQUE_SALDO_ADICIONAR (CODPRODUTO INTEGER, CODTIPOEST INTEGER, NIVEL SMALLINT,
                                             INICIO DATE, NROLOTE INTEGER, PARCELA BIGINT,
                                             QTDE NUMERIC(18,4))
AS
BEGIN
  UPDATE MOVESTOQUE_SALDO S SET S.QTDE = S.QTDE + :QTDE
   WHERE S.CODPRODUTO = :CODPRODUTO AND S.CODTIPOEST = :CODTIPOEST AND S.NIVEL = :NIVEL
     AND S.INICIO = :INICIO AND S.NROLOTE = :NROLOTE AND S.PARCELA = :PARCELA;
  IF (ROW_COUNT = 0) THEN
    INSERT INTO MOVESTOQUE_SALDO (CODPRODUTO, CODTIPOEST, NIVEL, INICIO, NROLOTE, PARCELA, QTDE)
    VALUES (:CODPRODUTO, :CODTIPOEST, :NIVEL, :INICIO, :NROLOTE, :PARCELA, :QTDE);
END^

CREATE PROCEDURE MOVESTOQUE_SALDO_SOMAR (CODPRODUTO INTEGER, CODTIPOEST INTEGER, NROLOTE INTEGER,
                                         DATA DATE, QTDE NUMERIC(18,4))
AS
DECLARE PARCELA BIGINT;
DECLARE MARCA VARCHAR(60);
DECLARE NIVEL SMALLINT = 1;
DECLARE INICIO DATE;
BEGIN
  -- A commit retaining goes on under a new transaction id: its rows are new ones.
  MARCA = RDB$GET_CONTEXT('USER_TRANSACTION', 'MOVESTOQUE_SALDO');
  IF (MARCA STARTING WITH CURRENT_TRANSACTION || ':') THEN
    PARCELA = CAST(SUBSTRING(MARCA FROM POSITION(':' IN MARCA) + 1) AS BIGINT);
  ELSE BEGIN
    PARCELA = NEXT VALUE FOR GEN_MOVESTOQUE_SALDO;
    RDB$SET_CONTEXT('USER_TRANSACTION', 'MOVESTOQUE_SALDO', CURRENT_TRANSACTION || ':' || PARCELA);
  END
  WHILE (NIVEL <= 3) DO BEGIN
    INICIO = CASE NIVEL WHEN 1 THEN DATEADD(-EXTRACT(YEARDAY FROM DATA) DAY TO DATA)
                        WHEN 2 THEN DATEADD(1 - EXTRACT(DAY FROM DATA) DAY TO DATA)
                        ELSE DATA END;
    EXECUTE PROCEDURE MOVESTOQUE_SALDO_ADICIONAR(CODPRODUTO, CODTIPOEST, NIVEL, INICIO, NROLOTE, PARCELA, QTDE);
    NIVEL = NIVEL + 1;
  END
END^

-- What counts for the stock: a dated movement of origin other than "C", entries ("E") plus,
-- every other type minus.
CREATE TRIGGER MOVESTOQUE_SALDO_AIUD FOR MOVESTOQUE AFTER INSERT OR UPDATE OR DELETE AS
DECLARE ANTES NUMERIC(18,4);
DECLARE DEPOIS NUMERIC(18,4);
BEGIN
  IF (NOT INSERTING AND OLD.DATA IS NOT NULL AND COALESCE(OLD.ORIGEM, '') <> 'C') THEN
    ANTES = CASE WHEN OLD.TIPO = 'E' THEN OLD.QTDE ELSE -OLD.QTDE END;
  IF (NOT DELETING AND NEW.DATA IS NOT NULL AND COALESCE(NEW.ORIGEM, '') <> 'C') THEN
    DEPOIS = CASE WHEN NEW.TIPO = 'E' THEN NEW.QTDE ELSE -NEW.QTDE END;
  -- An update of other columns (the average cost) changes no sum.
  IF (UPDATING AND ANTES IS NOT DISTINCT FROM DEPOIS AND OLD.CODPRODUTO = NEW.CODPRODUTO
      AND OLD.DATA IS NOT DISTINCT FROM NEW.DATA
      AND COALESCE(OLD.CODTIPOEST, 0) = COALESCE(NEW.CODTIPOEST, 0)
      AND COALESCE(OLD.NROLOTE, 0) = COALESCE(NEW.NROLOTE, 0)) THEN EXIT;
  IF (ANTES <> 0) THEN
    EXECUTE PROCEDURE MOVESTOQUE_SALDO_SOMAR(OLD.CODPRODUTO, COALESCE(OLD.CODTIPOEST, 0),
                                             COALESCE(OLD.NROLOTE, 0), OLD.DATA, -ANTES);
  IF (DEPOIS <> 0) THEN
    EXECUTE PROCEDURE MOVESTOQUE_SALDO_SOMAR(NEW.CODPRODUTO, COALESCE(NEW.CODTIPOEST, 0),
                                             COALESCE(NEW.NROLOTE, 0), NEW.DATA, DEPOIS);
END^

-- Folds the rows of ended transactions (the only ones it sees; no one writes them any more) into
-- PARCELA 0. Two foldings at once conflict: the later one undoes its part and leaves the rows
-- as they were, which sum the same.
CREATE PROCEDURE MOVESTOQUE_SALDO_CONSOLIDAR
AS
DECLARE CHAVE CHAR(8) CHARACTER SET OCTETS;
DECLARE CODPRODUTO INTEGER;
DECLARE CODTIPOEST INTEGER;
DECLARE NIVEL SMALLINT;
DECLARE INICIO DATE;
DECLARE NROLOTE INTEGER;
DECLARE QTDE NUMERIC(18,4);
BEGIN
  -- Sums not yet trusted are not read: nothing to gain, and a rebuilding running beside is spared.
  IF (NOT EXISTS(SELECT 1 FROM MOVESTOQUE_SALDO_ESTADO WHERE COMPLETO = 'T')) THEN EXIT;
  FOR SELECT RDB$DB_KEY, CODPRODUTO, CODTIPOEST, NIVEL, INICIO, NROLOTE, QTDE FROM MOVESTOQUE_SALDO
      WHERE PARCELA > 0 ORDER BY CODPRODUTO, CODTIPOEST, NIVEL, INICIO, NROLOTE
      INTO CHAVE, CODPRODUTO, CODTIPOEST, NIVEL, INICIO, NROLOTE, QTDE DO BEGIN
    DELETE FROM MOVESTOQUE_SALDO WHERE RDB$DB_KEY = :CHAVE;
    IF (ROW_COUNT = 1) THEN
      EXECUTE PROCEDURE MOVESTOQUE_SALDO_ADICIONAR(CODPRODUTO, CODTIPOEST, NIVEL, INICIO, NROLOTE, 0, QTDE);
  END
  WHEN GDSCODE lock_conflict, GDSCODE update_conflict, GDSCODE deadlock, GDSCODE unique_key_violation DO
  BEGIN
  END
END^

-- Rebuilds the sums from the movements, folded, and marks them complete; run again it replaces
-- them. In a snapshot, so the sums it deletes and the movements it sums are of the same committed
-- transactions: a writer it does not see keeps its own rows (PARCELA), which hold exactly what
-- that writer changed. A folding beside it conflicts and one of the two undoes its part.
CREATE PROCEDURE MOVESTOQUE_SALDO_RECALCULAR
AS
BEGIN
  IF (RDB$GET_CONTEXT('SYSTEM', 'ISOLATION_LEVEL') NOT IN ('SNAPSHOT', 'CONSISTENCY')) THEN
    EXCEPTION E_MOVESTOQUE_SALDO_SNAPSHOT;
  DELETE FROM MOVESTOQUE_SALDO;
  -- What counts as the trigger has it; days first, months from the days, years from the months.
  INSERT INTO MOVESTOQUE_SALDO (CODPRODUTO, CODTIPOEST, NIVEL, INICIO, NROLOTE, PARCELA, QTDE)
    SELECT CODPRODUTO, COALESCE(CODTIPOEST, 0), 3, DATA, COALESCE(NROLOTE, 0), 0,
           SUM(CASE WHEN TIPO = 'E' THEN QTDE ELSE -QTDE END)
      FROM MOVESTOQUE WHERE DATA IS NOT NULL AND COALESCE(ORIGEM, '') <> 'C'
     GROUP BY CODPRODUTO, COALESCE(CODTIPOEST, 0), DATA, COALESCE(NROLOTE, 0)
    HAVING SUM(CASE WHEN TIPO = 'E' THEN QTDE ELSE -QTDE END) <> 0;
  INSERT INTO MOVESTOQUE_SALDO (CODPRODUTO, CODTIPOEST, NIVEL, INICIO, NROLOTE, PARCELA, QTDE)
    SELECT CODPRODUTO, CODTIPOEST, 2, DATEADD(1 - EXTRACT(DAY FROM INICIO) DAY TO INICIO), NROLOTE, 0, SUM(QTDE)
      FROM MOVESTOQUE_SALDO WHERE NIVEL = 3 AND PARCELA = 0
     GROUP BY CODPRODUTO, CODTIPOEST, DATEADD(1 - EXTRACT(DAY FROM INICIO) DAY TO INICIO), NROLOTE
    HAVING SUM(QTDE) <> 0;
  INSERT INTO MOVESTOQUE_SALDO (CODPRODUTO, CODTIPOEST, NIVEL, INICIO, NROLOTE, PARCELA, QTDE)
    SELECT CODPRODUTO, CODTIPOEST, 1, DATEADD(-EXTRACT(YEARDAY FROM INICIO) DAY TO INICIO), NROLOTE, 0, SUM(QTDE)
      FROM MOVESTOQUE_SALDO WHERE NIVEL = 2 AND PARCELA = 0
     GROUP BY CODPRODUTO, CODTIPOEST, DATEADD(-EXTRACT(YEARDAY FROM INICIO) DAY TO INICIO), NROLOTE
    HAVING SUM(QTDE) <> 0;
  UPDATE OR INSERT INTO MOVESTOQUE_SALDO_ESTADO (ID, COMPLETO) VALUES (1, 'T') MATCHING (ID);
END^
SET TERM ; ^

-- Whoever may write movements keeps the sums: the trigger and its procedures hold the rights.
GRANT EXECUTE ON PROCEDURE MOVESTOQUE_SALDO_SOMAR TO TRIGGER MOVESTOQUE_SALDO_AIUD;
GRANT USAGE ON SEQUENCE GEN_MOVESTOQUE_SALDO TO PROCEDURE MOVESTOQUE_SALDO_SOMAR;
GRANT EXECUTE ON PROCEDURE MOVESTOQUE_SALDO_ADICIONAR TO PROCEDURE MOVESTOQUE_SALDO_SOMAR;
GRANT EXECUTE ON PROCEDURE MOVESTOQUE_SALDO_ADICIONAR TO PROCEDURE MOVESTOQUE_SALDO_CONSOLIDAR;
GRANT SELECT, INSERT, UPDATE ON MOVESTOQUE_SALDO TO PROCEDURE MOVESTOQUE_SALDO_ADICIONAR;
GRANT SELECT, DELETE ON MOVESTOQUE_SALDO TO PROCEDURE MOVESTOQUE_SALDO_CONSOLIDAR;
GRANT SELECT ON MOVESTOQUE_SALDO_ESTADO TO PROCEDURE MOVESTOQUE_SALDO_CONSOLIDAR;
GRANT SELECT ON MOVESTOQUE TO PROCEDURE MOVESTOQUE_SALDO_RECALCULAR;
GRANT SELECT, INSERT, DELETE ON MOVESTOQUE_SALDO TO PROCEDURE MOVESTOQUE_SALDO_RECALCULAR;
GRANT SELECT, INSERT, UPDATE ON MOVESTOQUE_SALDO_ESTADO TO PROCEDURE MOVESTOQUE_SALDO_RECALCULAR;
GRANT USAGE ON EXCEPTION E_MOVESTOQUE_SALDO_SNAPSHOT TO PROCEDURE MOVESTOQUE_SALDO_RECALCULAR;

-- ===================================================================
-- Customer operations: the prospective client's document check
-- (CLIENTES, PARTICIPANTES or a supplier table by CNPJ) and the credit
-- limit refresh through the credit relay on the server
-- ===================================================================

ALTER TABLE CONFIG
    ADD API_LIMITE_CREDITO_URL  VARCHAR(255),   -- address of the outside credit service
    ADD API_LIMITE_CREDITO_KEY  VARCHAR(512),   -- its access key, scrambled
    ADD API_LIMITE_CREDITO_USER VARCHAR(100);   -- its user

ALTER TABLE CLIENTES
    ADD CNPJ               VARCHAR(18),      -- CPF or CNPJ, display form or plain number
    ADD CODINTEGR_TOTVS    INTEGER;          -- the client's code in the outside credit system

ALTER TABLE FORNECEDORES
    ADD CNPJ               VARCHAR(18);

CREATE TABLE PARTICIPANTES (
    CODPARTICIPANTE  INTEGER NOT NULL,
    NOME             VARCHAR(60),
    CNPJ             VARCHAR(18),
    CONSTRAINT PK_PARTICIPANTES PRIMARY KEY (CODPARTICIPANTE)
);

-- Available credit of a client, refreshed from the outside credit service.
CREATE TABLE CLIENTES_CREDITO (
    CODCLIENTE       INTEGER NOT NULL,
    CREDITOCLIENTE   NUMERIC(15,4),
    DATAHORACRED     TIMESTAMP,              -- time of the last update
    CONSTRAINT PK_CLIENTES_CREDITO PRIMARY KEY (CODCLIENTE)
);

-- ===================================================================
-- Inventory counting (warehouse service)
-- ===================================================================

-- An inventory count prepared in the back office.
CREATE TABLE INVENTARIO_EST (
    NROINVENTARIO    INTEGER NOT NULL,
    SITUACAO         CHAR(1),                -- "F" finished; any other value: open
    DATA_BASE        DATE,                   -- the stock is taken at this date
    CODTIPOEST       INTEGER,                -- stock type counted; null or 0: the general stock
    DATAFINALIZACAO  DATE,
    CONSTRAINT PK_INVENTARIO_EST PRIMARY KEY (NROINVENTARIO)
);

-- One row per product and product lot to count; finishing writes the results.
CREATE TABLE INVENTARIO_EST_PRODS (
    NROINVENTARIO    INTEGER NOT NULL,
    CODPRODUTO       INTEGER NOT NULL,
    NROLOTE          INTEGER,                -- null or 0: no lot
    QTDE_INV         NUMERIC(15,4),          -- counted quantity
    ESTOQUEATUAL     NUMERIC(15,4),          -- stock of the row
    ESTOQUEFINALIZADO NUMERIC(15,4),         -- stock when finished
    DIFERENCA        NUMERIC(15,4)           -- counted minus stock
);
CREATE INDEX IX_INVENTARIO_EST_PRODS ON INVENTARIO_EST_PRODS (NROINVENTARIO, CODPRODUTO);

-- Counting lines sent by the devices.
CREATE TABLE INVENTARIO_EST_LEITURAS (
    NROINVENTARIO    INTEGER NOT NULL,
    CODPRODUTO       INTEGER NOT NULL,
    NROLOTE          INTEGER,                -- 0: no lot
    CODBARRAS_LIDO   VARCHAR(60),            -- empty for a reading by product code
    QTDE_LIDA        NUMERIC(15,4),          -- as read, in UN_LIDA
    UN_LIDA          VARCHAR(6),
    QTDE_CONV        NUMERIC(15,4)           -- in the product's unit
);
CREATE INDEX IX_INVENTARIO_EST_LEITURAS ON INVENTARIO_EST_LEITURAS (NROINVENTARIO, CODPRODUTO);

-- ===================================================================
-- Inbound-goods conference (warehouse service)
-- ===================================================================

-- One per received supplier invoice, made by the back office with the invoice's items.
CREATE TABLE CONFERENCIA_ENTRADA (
    NROCONF          INTEGER NOT NULL,
    CHAVEACESSO      VARCHAR(44),            -- access key of the supplier's NF-e
    CODFORNEC        INTEGER,
    NRODOCUMENTO     VARCHAR(20),            -- invoice number
    NROLOTECONF      INTEGER,                -- current lot; null or 0 before the start
    CODUSUARIO       SMALLINT,               -- user who started it
    SITUACAO         CHAR(1),                -- "N" started, "P" processed with differences, "C" conferred
    CONSTRAINT PK_CONFERENCIA_ENTRADA PRIMARY KEY (NROCONF)
);
CREATE INDEX IX_CONFERENCIA_ENTRADA_CHAVE ON CONFERENCIA_ENTRADA (CHAVEACESSO);

CREATE TABLE CONFERENCIA_ENTRADA_PRODS (
    NROCONF          INTEGER NOT NULL,
    NROITEM          INTEGER NOT NULL,
    CODPRODUTO       INTEGER NOT NULL,
    UN               VARCHAR(6),             -- the item's unit
    QTDE             NUMERIC(15,4),
    QTDELIDA         NUMERIC(15,4),
    CONFERIDO        CHAR(1),                -- "T" when the read quantity equals QTDE
    CONSTRAINT PK_CONFERENCIA_ENTRADA_PRODS PRIMARY KEY (NROCONF, NROITEM)
);

-- Readings; the device names one by (NROCONF, NROLOTE, IDLEITURA). STATUS: 0 stored, 1 processed,
-- any other value the code of the failure that processing stored.
CREATE TABLE CONFER_ENTR_LEITURA (
    NRO              INTEGER NOT NULL,
    NROCONF          INTEGER,
    NROLOTE          INTEGER,
    CODBARRAS        VARCHAR(60),
    CODPRODUTO       INTEGER,                -- product typed; null for a reading by bar code
    QTDE             NUMERIC(15,4),          -- by bar code already in the item's unit
    CODUSUARIO       SMALLINT,
    IDLEITURA        INTEGER,
    STATUS           INTEGER,
    RESULTADOCONF    VARCHAR(100),
    CODPRODUTO_RESULTADO INTEGER,
    QTDE_RESULTADO   NUMERIC(15,4),
    CONSTRAINT PK_CONFER_ENTR_LEITURA PRIMARY KEY (NRO)
);
CREATE INDEX IX_CONFER_ENTR_LEITURA ON CONFER_ENTR_LEITURA (NROCONF, NROLOTE, IDLEITURA);

CREATE GENERATOR GEN_CONFERENCIAS_ENTR_NROLOTE;
CREATE GENERATOR GEN_CONFER_ENTR_LEITURA;

-- ===================================================================
-- Order conference (warehouse service): conference lots and their
-- readings, the order columns they set, volume labels
-- ===================================================================

ALTER TABLE PEDIDOS
    ADD NROLOTECARGA     INTEGER,            -- load lot
    ADD NROLOTECONF      INTEGER,            -- conference lot; null or 0: none
    ADD OBS              VARCHAR(1000),
    ADD QTDE_VOLUMES     INTEGER;            -- volumes counted for the labels
CREATE INDEX IX_PEDIDOS_NROLOTECONF ON PEDIDOS (NROLOTECONF);
CREATE INDEX IX_PEDIDOS_NROLOTECARGA ON PEDIDOS (NROLOTECARGA);
-- A reading walks its lot's orders in number order up to the first that holds its product.
CREATE INDEX IX_PEDIDOS_LOTECONF_PEDIDO ON PEDIDOS (NROLOTECONF, NROPEDIDO);

ALTER TABLE PED_PRODS
    ADD DESCRICAO        VARCHAR(120);       -- the item's own description
-- A reading asks, order by order of its lot, for the items of one product.
CREATE INDEX IX_PED_PRODS_PEDIDO_PRODUTO ON PED_PRODS (NROPEDIDO, CODPRODUTO);

-- Exchange items are conferred like order items, quantities in the product's unit.
ALTER TABLE TROCAS
    ADD QTDELIDA         NUMERIC(15,4),
    ADD CONFERIDO        CHAR(1);
CREATE INDEX IX_TROCAS_NROPEDIDO ON TROCAS (NROPEDIDO);

-- The label's address.
ALTER TABLE CLIENTES
    ADD ENDERECO         VARCHAR(80),
    ADD NUMERO           VARCHAR(10),        -- text in the installations ("S/N" happens)
    ADD COMPLEMENTO      VARCHAR(60),
    ADD FONE1            VARCHAR(20),
    ADD CODBAIRRO        INTEGER;

CREATE TABLE BAIRROS (
    CODBAIRRO        INTEGER NOT NULL,
    DESCRICAO        VARCHAR(60),
    CONSTRAINT PK_BAIRROS PRIMARY KEY (CODBAIRRO)
);

ALTER TABLE CIDADES
    ADD CIDADE           VARCHAR(60);        -- the name the labels print

-- One row per conference lot.
CREATE TABLE CONFERENCIAS (
    NROLOTE          INTEGER NOT NULL,
    DATA             DATE,
    HORA             TIME,
    SITUACAO         CHAR(1),                -- "A" open, "F" finished, "C" cancelled by a restart
    CODUSUARIO       SMALLINT,               -- who started it
    CONFERINDO       CHAR(1),                -- set by the device while the lot is being conferred
    NROCORTE         INTEGER,                -- the order cut linked to the lot
    CONSTRAINT PK_CONFERENCIAS PRIMARY KEY (NROLOTE)
);
CREATE GENERATOR GEN_CONFERENCIAS_NROLOTE;

-- Readings of a conference lot. (NROLOTE, IDLEITURA) names a reading towards the device; it is
-- not unique: two first sends at once can both store, and processing then refuses the pair.
CREATE TABLE CONFERENCIASLEITURA (
    NROLEITURA           INTEGER NOT NULL,
    NROLOTE              INTEGER,
    CODBARRAS            VARCHAR(60),        -- empty for a reading by code
    CODPRODUTO           INTEGER,            -- null for a reading by bar code
    QTDE                 NUMERIC(15,4),      -- as read, in the unit of the bar code or the product
    CODUSUARIO           SMALLINT,
    IDLEITURA            INTEGER,            -- the device's number for the reading
    STATUS               INTEGER,            -- 0 stored, 1 processed, else the failure's code (98 restart)
    RESULTADOCONF        VARCHAR(120),       -- message of STATUS
    CODPRODUTO_RESULTADO INTEGER,            -- the product the reading counts for
    QTDE_RESULTADO       NUMERIC(15,4),      -- in the product's default unit
    CONSTRAINT PK_CONFERENCIASLEITURA PRIMARY KEY (NROLEITURA)
);
CREATE INDEX IX_CONFERENCIASLEITURA_LOTE ON CONFERENCIASLEITURA (NROLOTE, IDLEITURA);
CREATE GENERATOR GEN_CONFERENCIAS_LEITURA;

-- ===================================================================
-- Billing: calculators (service-tax configuration of the classic
-- calculator, the fiscal operation configuration of the fiscal one)
-- ===================================================================

-- Service-tax cases of a company (withholdings on services); the classic
-- calculator takes the service-invoice path when the table has rows.
CREATE TABLE EMPRESAS_NFSTRIB (
    NROTRIB          INTEGER NOT NULL,
    CODEMPRESA       SMALLINT,
    ORGAOPUBLICO     CHAR(1),                -- null or empty: any client
    OPC_TRIBUTARIA   SMALLINT,               -- null or 0: any
    FAIXAVALOR       NUMERIC(15,4),          -- lower bound of the services value; null or 0: any
    PESSOA           CHAR(1),                -- "T" or null: any
    FORAMUNICIPIO    CHAR(1),                -- "T" other city, "F" same city, "O" or null: any
    RETERISS         CHAR(1),
    PERCISS          NUMERIC(15,4),
    RETERIR          CHAR(1),
    PERCIR           NUMERIC(15,4),
    RETERPIS         CHAR(1),
    PERCPIS          NUMERIC(15,4),
    RETERCOFINS      CHAR(1),
    PERCCOFINS       NUMERIC(15,4),
    RETERCSLL        CHAR(1),
    PERCCSLL         NUMERIC(15,4),
    CONSTRAINT PK_EMPRESAS_NFSTRIB PRIMARY KEY (NROTRIB)
);

-- The fiscal data the rule lookup reads of clients, suppliers, companies,
-- cities, products and natures of operation.
ALTER TABLE CLIENTES
    ADD CNAE             VARCHAR(10),
    ADD SUFRAMA          VARCHAR(12),        -- empty: no SUFRAMA registration
    ADD ORGAOPUBLICO     CHAR(1),            -- "T": a public body
    ADD DESTACARSTRETIDO CHAR(1),            -- "T": invoices show the ICMS-ST retained earlier
    ADD PRESENCACOMPRADOR CHAR(1);           -- buyer's presence (indPres)

ALTER TABLE FORNECEDORES
    ADD CODREDE          INTEGER,
    ADD OPC_TRIBUTARIA   SMALLINT;

ALTER TABLE CIDADES
    ADD CODPAIS          SMALLINT;           -- country of the city

ALTER TABLE EMPRESAS
    ADD ENQUADRAMENTO    SMALLINT,           -- tax regime: 1 Simples, 2 Real, 3 Presumido, 4 Simples above the sub-limit
    ADD CREDICMS         NUMERIC(15,4),      -- Simples Nacional ICMS credit rate
    ADD ABAT_ICMS_PISCOFINS CHAR(1),         -- "T": ICMS is deducted from the PIS/COFINS base
    ADD SOMAR_VALDESP_PISCOFINS CHAR(1);     -- "T": accessory expenses enter the PIS/COFINS base

ALTER TABLE PRODUTOS
    ADD TIPOPRODUTO      VARCHAR(2),         -- "R" resale, ...
    ADD ORIGEM           SMALLINT,           -- goods-origin digit of the tax situation
    ADD CODSERV          VARCHAR(20),        -- service code of a service product
    ADD CODLISTSERV      VARCHAR(10);        -- service-list item

ALTER TABLE NATOPERACAO
    ADD CALC_CUSTO_ENT   CHAR(1);            -- "T": the entry cost is computed

ALTER TABLE VENDAS
    ADD FIN_NFE          SMALLINT,           -- invoice purpose (finNFe)
    ADD TIPODOC          CHAR(1);            -- "E" NF-e, "S" services, ...

ALTER TABLE VENDAS_PRODS
    ADD ITEM_VINCULADO   CHAR(1);            -- "T": item of a linked sales order

ALTER TABLE VENDAS_SERVS
    ADD CODPRODUTO       INTEGER,
    ADD QTDE             NUMERIC(15,4),
    ADD VALUNIT          NUMERIC(15,4),
    ADD VALOR            NUMERIC(15,4),
    ADD COMISSAO         NUMERIC(15,4);

-- The rest of a fiscal operation rule. Match columns: null (or the
-- column's wildcard) matches any value.
ALTER TABLE CONFIG_OPERACOES
    ADD CIRCULACAO                   CHAR(1),           -- "0" inside the state, "1" between states, "2" abroad
    ADD CNAE                         VARCHAR(10),
    ADD CODFORNEC                    INTEGER,
    ADD CODPAIS                      SMALLINT,
    ADD CODTIPOOPERACAO              SMALLINT,
    ADD COFINS_BASECALCULOCREDITO    CHAR(1),
    ADD COFINS_CST                   VARCHAR(2),
    ADD COFINS_PERCCOFINS            NUMERIC(15,4),
    ADD COFINS_PERCCOFINSST          NUMERIC(15,4),
    ADD CONTABIL_CONTACREDITO        VARCHAR(30),
    ADD CONTABIL_CONTADEBITO         VARCHAR(30),
    ADD CONTABIL_TIPOCONTACREDITO    SMALLINT,
    ADD CONTABIL_TIPOCONTADEBITO     SMALLINT,
    ADD FORA_MUNICIPIO               CHAR(1),           -- "T" or null: any city; "F": the company's city
    ADD ICMS_CALCULASTENTRADA        CHAR(1),
    ADD ICMS_CODINCISO               SMALLINT,          -- ST regime code
    ADD ICMS_CODINCISO_ICMS          SMALLINT,          -- ICMS regime code
    ADD ICMS_CSOSN                   VARCHAR(3),
    ADD ICMS_CST                     VARCHAR(3),
    ADD ABAT_ICMS_PISCOFINS          CHAR(1),
    ADD ICMS_ICMSVALORTOTALNF        CHAR(1),
    ADD ICMS_IPIINCIDE_BC            CHAR(1),
    ADD ICMS_MODALIDADEBCICMS        SMALLINT,
    ADD ICMS_MODALIDADEBCST          SMALLINT,
    ADD ICMS_MOTIVODESONERACAO       SMALLINT,
    ADD ICMS_PERCCREDITOSIMPLES      NUMERIC(15,4),
    ADD ICMS_PERCIVA                 NUMERIC(15,4),
    ADD ICMS_PERCREDUCAOSTSIMPLES    NUMERIC(15,4),
    ADD ICMS_PERCSUBSTORIGINAL       NUMERIC(15,4),
    ADD ICMS_PERCSUBSTNACIONAL       NUMERIC(15,4),
    ADD ICMS_PERCSUBSTIMPORTACAO     NUMERIC(15,4),
    ADD ICMS_RESSARCCOMPLST          SMALLINT,
    ADD ICMS_SITTRIB_ICMS            VARCHAR(5),
    ADD ICMS_SITTRIB_ST              VARCHAR(5),
    ADD ICMS_PERCICMSEFETIVO         NUMERIC(15,4),
    ADD ICMS_VALORPAUTA              NUMERIC(15,4),
    ADD ICMS_ABATERICMSDESON         CHAR(1),
    ADD ICMS_SOMAR_DESP_BASE_ICMS    CHAR(1),
    ADD PERCICMS_INTRA               NUMERIC(15,4),
    ADD IPI_CST                      VARCHAR(2),
    ADD IPI_ENQUADRAMENTO            VARCHAR(3),
    ADD IPI_INCIDEFRETEBC            CHAR(1),
    ADD IPI_PERCIPI                  NUMERIC(15,4),
    ADD IPI_SITTRIB                  VARCHAR(5),
    ADD IPI_TIPOIPI                  CHAR(1),
    ADD MOV_GERACOMISSAO             CHAR(1),
    ADD MOV_GERAFINANCEIRO           CHAR(1),
    ADD MOV_MOVIMENTAATIVOIMOB       CHAR(1),
    ADD MOV_MOVIMENTAESTOQUE         CHAR(1),
    ADD MOV_MOVIMENTAESTOQUETERC     CHAR(1),
    ADD ORGAO_PUBLICO                CHAR(1),           -- "S"/"N"; "T" or null: any
    ADD ORIGEM                       SMALLINT,          -- goods origin; -1 or null: any
    ADD OUTROS_DESTACATRIBUTOSAPROX  CHAR(1),
    ADD OUTROS_PERCFUNRURAL          NUMERIC(15,4),
    ADD OUTROS_PERCII                NUMERIC(15,4),
    ADD PIS_BASECALCULOCREDITO       CHAR(1),
    ADD PIS_CST                      VARCHAR(2),
    ADD PIS_PERCPIS                  NUMERIC(15,4),
    ADD PIS_PERCPISST                NUMERIC(15,4),
    ADD POSSUI_SUFRAMA               CHAR(1),           -- "F" or null: any
    ADD PRESENCACOMPRADOR            CHAR(1),
    ADD TIPOSERVICO                  CHAR(1),           -- "T": a services rule
    ADD SERVICOS_PERCCOFINS          NUMERIC(15,4),
    ADD SERVICOS_PERCCSLL            NUMERIC(15,4),
    ADD SERVICOS_PERCIR              NUMERIC(15,4),
    ADD SERVICOS_PERCISS             NUMERIC(15,4),
    ADD SERVICOS_PERCPIS             NUMERIC(15,4),
    ADD SERVICOS_RETERCOFINS         CHAR(1),
    ADD SERVICOS_RETERCSLL           CHAR(1),
    ADD SERVICOS_RETERIR             CHAR(1),
    ADD SERVICOS_RETERISS            CHAR(1),
    ADD SERVICOS_RETERPIS            CHAR(1),
    ADD SERVICOS_VALORMINIMOCOFINS   NUMERIC(15,4),
    ADD SERVICOS_VALORMINIMOCSLL     NUMERIC(15,4),
    ADD SERVICOS_VALORMINIMOIR       NUMERIC(15,4),
    ADD SERVICOS_VALORMINIMOISS      NUMERIC(15,4),
    ADD SERVICOS_VALORMINIMOPIS      NUMERIC(15,4),
    ADD SITUACAO                     CHAR(1),           -- "A": active
    ADD SPED_CSTICMS                 VARCHAR(3),
    ADD TIPOPRODUTO                  VARCHAR(2),
    ADD CALCULAPARTILHA              CHAR(1),
    ADD ICMS_PERCCREDITOICMSST       NUMERIC(15,4),
    ADD CALC_CUSTO_ENT               CHAR(1),
    ADD DESTACAR_BASESTRET_UNIT      CHAR(1),
    ADD SPED_PISCOFINS_CODTIPOCRED   VARCHAR(5),
    ADD SPED_PISCOFINS_CODCONTRIB    VARCHAR(5),
    ADD PRIORIDADE_ICMS              CHAR(1),
    ADD ICMS_OPERACAOICMS            CHAR(1),
    ADD SERVICO_CODIGO               VARCHAR(20),
    ADD EXIGIBILIDADE                SMALLINT,
    ADD CODCIDADE_PRESTACAO          SMALLINT,
    ADD SERVICO_CODIGO_LISTA         VARCHAR(10),
    ADD SOMAR_VALDESP_PISCOFINS      CHAR(1),
    ADD FIN_NFE                      SMALLINT,          -- invoice purpose (finNFe); null or 0: any
    ADD ITEM_VINCULADO               CHAR(1),           -- "A" or null: any item
    ADD CODPAIS_REM                  SMALLINT,
    ADD CODREDE_REM                  INTEGER,
    ADD UF_DEST_REM                  CHAR(2),
    ADD OPCAO_TRIBUTARIA_REM         SMALLINT,
    ADD CIRCULACAO_REM               CHAR(1),
    ADD DATAVALIDADEINI              DATE,              -- validity of the rule
    ADD DATAVALIDADEFIN              DATE,
    ADD CALCULAICMS                  CHAR(1),           -- "T": ICMS is computed (else the rate reads 0)
    ADD CALCULAICMSST                CHAR(1),           -- "T": ICMS-ST is computed
    ADD SERVICOS_RETERINSS           CHAR(1),
    ADD SERVICOS_VALORMINIMOINSS     NUMERIC(15,4),
    ADD SERVICOS_PERCINSS            NUMERIC(15,4);

-- Commissions: rule sources of a line's percentage and the per-person rows.
ALTER TABLE PROMOCOES_PRODS
    ADD PERCCOMISS                   NUMERIC(15,4),
    ADD PERCCOMISS_ATEND             NUMERIC(15,4);     -- attendant percentage
ALTER TABLE TAB_DESCONTOS ADD PERCCOMISS NUMERIC(15,4);
ALTER TABLE VENDEDORES
    ADD PERCCOMISS                   NUMERIC(15,4),
    ADD CALCULA_COMISSAO             CHAR(1),           -- "T": earns multiple commissions
    ADD CODEMPRESA                   SMALLINT;
ALTER TABLE PRODUTOS ADD CODLINHA INTEGER;
ALTER TABLE PEDIDOS ADD ID INTEGER;
ALTER TABLE VENDAS
    ADD PERCDESCONTO                 NUMERIC(15,4),
    ADD VALTOTAL                     NUMERIC(15,4);
CREATE TABLE ATENDENTES (
    CODATENDENTE     INTEGER NOT NULL,
    PERCCOMISS       NUMERIC(15,4),
    CONSTRAINT PK_ATENDENTES PRIMARY KEY (CODATENDENTE)
);
CREATE TABLE CLIENTES_COMISS (
    CODCLIENTE       INTEGER NOT NULL,
    NROCOMISS        INTEGER NOT NULL,
    CODVENDEDOR      INTEGER,
    CODSUPERVISOR    INTEGER,
    CODGRUPOVEND     INTEGER,
    PERCCOMISS       NUMERIC(15,4),
    CONSTRAINT PK_CLIENTES_COMISS PRIMARY KEY (CODCLIENTE, NROCOMISS)
);
CREATE TABLE VENDACOMBO (
    NROCOMBO         INTEGER NOT NULL,
    CONSTRAINT PK_VENDACOMBO PRIMARY KEY (NROCOMBO)
);
CREATE TABLE VENDACOMBO_PRODS (
    NROCOMBOPROD     INTEGER NOT NULL,
    NROCOMBO         INTEGER,
    CODPRODUTO       INTEGER,
    PERCCOMISS       NUMERIC(15,4),
    PERCCOMISS_ATEND NUMERIC(15,4),
    CONSTRAINT PK_VENDACOMBO_PRODS PRIMARY KEY (NROCOMBOPROD)
);
CREATE TABLE CPAGTO_COMISSOES (
    CODCOMISSAO_CPAGTO INTEGER NOT NULL,
    SITUACAO         CHAR(1),                            -- "A": active
    CODEMPRESA       SMALLINT,                           -- 0/null: any company
    CONSTRAINT PK_CPAGTO_COMISSOES PRIMARY KEY (CODCOMISSAO_CPAGTO)
);
CREATE TABLE CPAGTO_COMISSOES_REGRAS (
    CODCOMISSAO_CPAGTO INTEGER NOT NULL,
    NROREGRA         INTEGER NOT NULL,
    CODCPAGTO        INTEGER,                            -- 0/null: any, likewise below
    CODVENDEDOR      INTEGER,
    CODGRUPOVEND     INTEGER,
    TIPOVENDEDOR     CHAR(1),
    PERCCOMISSAO     NUMERIC(15,4),
    CONSTRAINT PK_CPAGTO_COMISSOES_REGRAS PRIMARY KEY (CODCOMISSAO_CPAGTO, NROREGRA)
);
CREATE TABLE CPAGTO_COMISSOES_PART (
    CODCOMISSAO_CPAGTO INTEGER NOT NULL,
    NROPART          INTEGER NOT NULL,
    CODPRODUTO       INTEGER,
    CODMARCA         INTEGER,
    CODGRUPO         INTEGER,
    CODSUBGRUPO      INTEGER,
    CODFAMILIA       INTEGER,
    CODLINHA         INTEGER,
    PADRAO_PEDIDO    VARCHAR(10),                        -- "A" or empty: any standard
    CONSTRAINT PK_CPAGTO_COMISSOES_PART PRIMARY KEY (CODCOMISSAO_CPAGTO, NROPART)
);
CREATE TABLE PRODS_COMISS (
    ID               INTEGER NOT NULL,
    CODPRODUTO       INTEGER,
    CODVENDEDOR      INTEGER,
    CODGRUPOVEND     INTEGER,
    TIPO             CHAR(1),                            -- salesperson type; "A": attendant rule
    TIPO_COMISS      CHAR(1),                            -- "D" (or empty) discount band, "A" surcharge band
    DESCONTO_INI     NUMERIC(15,4),
    DESCONTO_FIN     NUMERIC(15,4),
    PERCCOMISS       NUMERIC(15,4),
    CONSTRAINT PK_PRODS_COMISS PRIMARY KEY (ID)
);
CREATE TABLE GRUPOS_COMISS (
    ID               INTEGER NOT NULL,
    CODGRUPO         INTEGER,
    CODVENDEDOR      INTEGER,
    CODGRUPOVEND     INTEGER,
    TIPO             CHAR(1),
    TIPO_COMISS      CHAR(1),
    DESCONTO_INI     NUMERIC(15,4),
    DESCONTO_FIN     NUMERIC(15,4),
    PERCCOMISS       NUMERIC(15,4),
    CONSTRAINT PK_GRUPOS_COMISS PRIMARY KEY (ID)
);
CREATE TABLE MARCAS_COMISS (
    ID               INTEGER NOT NULL,
    CODMARCA         INTEGER,
    CODVENDEDOR      INTEGER,
    CODGRUPOVEND     INTEGER,
    TIPO             CHAR(1),
    TIPO_COMISS      CHAR(1),
    DESCONTO_INI     NUMERIC(15,4),
    DESCONTO_FIN     NUMERIC(15,4),
    PERCCOMISS       NUMERIC(15,4),
    CONSTRAINT PK_MARCAS_COMISS PRIMARY KEY (ID)
);
CREATE TABLE PORTADORES_COMISS (
    ID               INTEGER NOT NULL,
    CODPORTADOR      INTEGER,
    CODFAMILIA       INTEGER,
    CODVENDEDOR      INTEGER,
    PERCCOMISS       NUMERIC(15,4),
    CONSTRAINT PK_PORTADORES_COMISS PRIMARY KEY (ID)
);
CREATE TABLE VENDEDORES_COMISS (
    CODVENDEDOR      INTEGER NOT NULL,
    VALOR_INI        NUMERIC(15,4) NOT NULL,
    VALOR_FIN        NUMERIC(15,4),
    PERCCOMISS       NUMERIC(15,4),
    CONSTRAINT PK_VENDEDORES_COMISS PRIMARY KEY (CODVENDEDOR, VALOR_INI)
);
CREATE TABLE VENDAS_PRODS_COMISS (
    NROVENDA         INTEGER NOT NULL,
    NROITEM          INTEGER NOT NULL,
    CODVENDEDOR      INTEGER NOT NULL,
    BASE             NUMERIC(15,4),
    PERC             NUMERIC(15,4),
    VALOR            NUMERIC(15,5),
    CONSTRAINT PK_VENDAS_PRODS_COMISS PRIMARY KEY (NROVENDA, NROITEM, CODVENDEDOR)
);
CREATE TABLE ORC_ITENS_COMISS (
    NROORC           INTEGER NOT NULL,
    NROITEM          INTEGER NOT NULL,
    CODVENDEDOR      INTEGER NOT NULL,
    BASE             NUMERIC(15,4),
    PERC             NUMERIC(15,4),
    VALOR            NUMERIC(15,5),
    CONSTRAINT PK_ORC_ITENS_COMISS PRIMARY KEY (NROORC, NROITEM, CODVENDEDOR)
);
CREATE TABLE PED_PRODS_COMISS (
    NROPEDIDO        INTEGER NOT NULL,
    NROITEM          INTEGER NOT NULL,
    CODVENDEDOR      INTEGER NOT NULL,
    BASE             NUMERIC(15,4),
    PERC             NUMERIC(15,4),
    VALOR            NUMERIC(15,5),
    CONSTRAINT PK_PED_PRODS_COMISS PRIMARY KEY (NROPEDIDO, NROITEM, CODVENDEDOR)
);
-- Provisional rows of quotes and orders being keyed in.
CREATE TABLE ITENS_COMISS (
    NROORIGEM        INTEGER NOT NULL,
    NROITEM          INTEGER NOT NULL,
    CODVENDEDOR      INTEGER NOT NULL,
    BASE             NUMERIC(15,4),
    PERC             NUMERIC(15,4),
    VALOR            NUMERIC(15,5),
    CONSTRAINT PK_ITENS_COMISS PRIMARY KEY (NROORIGEM, NROITEM, CODVENDEDOR)
);
ALTER TABLE BANCOS ADD VALDESPESA NUMERIC(15,4);        -- bank expense of a slip
ALTER TABLE PORTADORES
    ADD VALDESPESA                   NUMERIC(15,4),
    ADD COBRANCA                     CHAR(1);           -- "T": collecting carrier
ALTER TABLE CLIENTES ADD COBRARVALORDESPESAS CHAR(1);   -- "T": bank expenses charged to the client
ALTER TABLE CLIENTES ADD DESCONTO_SUBST CHAR(1);        -- not "T": no ST factor by yield

-- ===== Cost price and profitability of a product =====
ALTER TABLE NATOPERACAO
    ADD SOMA_ICMS_CUSTO  CHAR(1),            -- "T": the ICMS credit is added to the entry cost
    ADD CODPISCOFINS     INTEGER;            -- PIS/COFINS rule of the nature

ALTER TABLE EMPRESAS
    ADD IPI_S_PIS_COFINS CHAR(1),            -- "T": the IPI enters the PIS/COFINS base
    ADD ATIVIDADE        CHAR(1);            -- "I" industry, "C" commerce, ...

ALTER TABLE FORNECEDORES
    ADD ABAT_ICMS_PISCOFINS CHAR(1),         -- "T": ICMS is deducted from the PIS/COFINS base
    ADD TIPOFORNEC       CHAR(1);            -- "I" industry, else commerce

ALTER TABLE CLASSFISCAL
    ADD CODPISCOFINS_ENT INTEGER;            -- PIS/COFINS rule of purchases

ALTER TABLE PRODUTOS
    ADD CODPRODUTO_MASTER INTEGER,           -- product whose composition and functions apply
    ADD HORASGLOBAL      NUMERIC(15,4);      -- production hours (global cost mode)

CREATE TABLE PISCOFINS (
    CODPISCOFINS     INTEGER NOT NULL,
    CSTPIS           VARCHAR(2),
    CSTCOFINS        VARCHAR(2),
    PERCPIS          NUMERIC(15,4),
    PERCCOFINS       NUMERIC(15,4),
    ALIQ_APENAS_SPED CHAR(1),                -- "T": the rates only go to the SPED files
    CONSTRAINT PK_PISCOFINS PRIMARY KEY (CODPISCOFINS)
);

CREATE TABLE NATOPERACAO_PC (
    CODNATOPER       VARCHAR(10) NOT NULL,
    CODCLASSFISCAL   INTEGER NOT NULL,
    CODPISCOFINS     INTEGER,
    CONSTRAINT PK_NATOPERACAO_PC PRIMARY KEY (CODNATOPER, CODCLASSFISCAL)
);

CREATE TABLE PROD_CUSTOS (
    CODPRODUTO       INTEGER NOT NULL,
    PRECOTABELA      NUMERIC(15,4),
    DIFICMS          NUMERIC(15,4),
    PERCDIFAL        NUMERIC(15,4),
    DIFAL_NO_CUSTO   CHAR(1),
    BASECALCULODIFAL CHAR(1),                -- "P" price, "C" cost
    CONSTRAINT PK_PROD_CUSTOS PRIMARY KEY (CODPRODUTO)
);

-- ICMS credit of purchases by state, product or fiscal class.
CREATE TABLE PRODS_CREDITOS (
    CODCREDITO       INTEGER NOT NULL,
    UF               CHAR(2) NOT NULL,
    CODPRODUTO       INTEGER,
    CODCLASSFISCAL   INTEGER,
    PERCCREDITO_IND  NUMERIC(15,4),          -- supplier is an industry
    PERCCREDITO_COM  NUMERIC(15,4),
    CONSTRAINT PK_PRODS_CREDITOS PRIMARY KEY (CODCREDITO)
);

-- Cost tables: items whose percentages come off a sale price.
CREATE TABLE TAB_CUSTOS_ITENS (
    CODCUSTO         INTEGER NOT NULL,
    NROITEM          INTEGER NOT NULL,
    PERCENTUAL       NUMERIC(15,4),
    RENTABILIDADE    CHAR(1),                -- "T": the item is the profitability itself
    NROMASTER        INTEGER,                -- cost group an order may distribute on its own
    CONSTRAINT PK_TAB_CUSTOS_ITENS PRIMARY KEY (CODCUSTO, NROITEM)
);

CREATE TABLE PRD_CUST_TB_CUST (
    CODPRODUTO       INTEGER NOT NULL,
    NROCUSTO         SMALLINT NOT NULL,
    CODCUSTO         INTEGER NOT NULL,
    NROITEM          INTEGER NOT NULL,
    PERCENTUAL       NUMERIC(15,4),
    CONSTRAINT PK_PRD_CUST_TB_CUST PRIMARY KEY (CODPRODUTO, NROCUSTO, CODCUSTO, NROITEM)
);

CREATE TABLE PRODUTOS_TAB_CUSTOS (
    CODPRODUTO       INTEGER NOT NULL,
    CODCUSTO         INTEGER NOT NULL,
    NROITEM_TAB      INTEGER NOT NULL,
    PERCENTUAL       NUMERIC(15,4),
    CONSTRAINT PK_PRODUTOS_TAB_CUSTOS PRIMARY KEY (CODPRODUTO, CODCUSTO, NROITEM_TAB)
);

-- An order's own distribution of cost groups.
CREATE TABLE PED_RENT_DST (
    NROPEDIDO        INTEGER NOT NULL,
    NROMASTER        INTEGER NOT NULL,
    PERCENTUAL       NUMERIC(15,4),
    CONSTRAINT PK_PED_RENT_DST PRIMARY KEY (NROPEDIDO, NROMASTER)
);

-- Production cost: price formation, functions, compositions and fixed expenses.
CREATE TABLE FORMACAO_PR_VENDA (
    CODFORM          INTEGER NOT NULL,
    CUSTOGLOBAL      CHAR(1),                -- "T": every function works on every product
    PERC_QUEBRA      NUMERIC(15,4),
    PERCENCARG       NUMERIC(15,4),
    CONSTRAINT PK_FORMACAO_PR_VENDA PRIMARY KEY (CODFORM)
);

CREATE TABLE FUNCOES (
    CODFUNCAO        INTEGER NOT NULL,
    HORAS_SEMANAIS   NUMERIC(15,4),
    PERC_PRODUCAO    NUMERIC(15,4),
    SALARIO          NUMERIC(15,4),
    HORAS_TRAB       NUMERIC(15,4),
    CONSTRAINT PK_FUNCOES PRIMARY KEY (CODFUNCAO)
);

CREATE TABLE PROD_FUNCOES (
    CODPRODUTO       INTEGER NOT NULL,
    CODFUNCAO        INTEGER NOT NULL,
    QTDEFUNC         NUMERIC(15,4),
    QTDEHORAS        NUMERIC(15,4),
    CONSTRAINT PK_PROD_FUNCOES PRIMARY KEY (CODPRODUTO, CODFUNCAO)
);

CREATE TABLE PRODUTOS_COMPOSICAO (
    CODPRODUTO       INTEGER NOT NULL,
    NROCOMP          INTEGER NOT NULL,
    CONSTRAINT PK_PRODUTOS_COMPOSICAO PRIMARY KEY (CODPRODUTO)
);

CREATE TABLE PROD_COMP_ITENS (
    CODPRODUTO       INTEGER NOT NULL,
    NROCOMP          INTEGER NOT NULL,
    NROITEM          INTEGER NOT NULL,
    QTDE             NUMERIC(15,4),
    PRECO            NUMERIC(15,4),
    CONSTRAINT PK_PROD_COMP_ITENS PRIMARY KEY (CODPRODUTO, NROCOMP, NROITEM)
);

CREATE TABLE DEPESAS_FIXAS (
    CODDESPESA       INTEGER NOT NULL,
    VALOR            NUMERIC(15,4),
    CONSTRAINT PK_DEPESAS_FIXAS PRIMARY KEY (CODDESPESA)
);

-- ===================================================================
-- Classic invoice calculator: ST reduction and deferral, PIS/COFINS
-- situations, reload limit and invoice purpose, collection balance
-- ===================================================================

ALTER TABLE CONFIG
    ADD NROMAXIMORECARG  SMALLINT;           -- reloads one manifest may have; 0 or less: no limit

ALTER TABLE VENDAS
    ADD TIPONOTA         CHAR(1);            -- "S" exit, "E" entry

ALTER TABLE NATOPERACAO
    ADD CALCULAICMS      CHAR(1),            -- "T": the nature computes ICMS
    ADD INCIDEDIFERICMS  CHAR(1),            -- "T": ICMS deferral applies
    ADD PERCDIFERIMENTO  NUMERIC(15,4),      -- deferral of the nature; 0: the product's rule
    ADD COMPLEMENTO      CHAR(1),            -- "T": complementary invoice
    ADD AJUSTE           CHAR(1),            -- "T": adjustment invoice
    ADD CODCONTRIB       VARCHAR(5),         -- PIS/COFINS book codes of its items
    ADD CODTIPCRED       VARCHAR(5),
    ADD CODBASECALC      VARCHAR(5);

ALTER TABLE TIPOOPERACAO
    ADD TIPODEVOLUCAO    CHAR(1);            -- empty or "N": not a return

ALTER TABLE EMPRESAS
    ADD OBRIGARPISCOFINS CHAR(1);            -- "T": every item carries PIS/COFINS situations

ALTER TABLE CLIENTES
    ADD ATIV_COMERCIAL   VARCHAR(5);         -- commercial activity (PIS/COFINS rules)

ALTER TABLE CLASSFISCAL
    ADD CODPISCOFINS     INTEGER,            -- PIS/COFINS rule of sales
    ADD CODCONTRIB       VARCHAR(5),
    ADD CODTIPCRED       VARCHAR(5),
    ADD CODBASECALC      VARCHAR(5);

ALTER TABLE PISCOFINS
    ADD TIPOPIS          CHAR(1),            -- "V": PERCPIS is a value per unit
    ADD TIPOCOFINS       CHAR(1);

-- PIS/COFINS rules of a classification; a null criterion matches any value.
CREATE TABLE CF_PISCOFINS (
    NRO               INTEGER NOT NULL,
    CODCLASSFISCAL    INTEGER NOT NULL,
    CODPISCOFINS      INTEGER,
    CODNATUREZAPIS    VARCHAR(5),
    CODNATUREZACOFINS VARCHAR(5),
    CODTIPO           INTEGER,
    UF_ORIGEM         CHAR(2),
    UF_DESTINO        CHAR(2),
    CODEMPRESA        SMALLINT,
    CONTRIBUINTE      CHAR(1),
    CONSUM_FINAL      CHAR(1),
    CODREDE           INTEGER,
    CODCLIENTE        INTEGER,
    ATIV_COMERCIAL    VARCHAR(5),
    CONSTRAINT PK_CF_PISCOFINS PRIMARY KEY (NRO)
);
CREATE INDEX IX_CF_PISCOFINS_CLASSFISCAL ON CF_PISCOFINS (CODCLASSFISCAL);

ALTER TABLE CONTASRECEBER
    ADD CODVENDEDOR      INTEGER,
    ADD ACOBRAR          CHAR(1);            -- null or "T": under collection
-- Document totals of the calculators
-- ===================================================================

ALTER TABLE EMPRESAS
    ADD ABATER_ICMSDESON_NF          CHAR(1),   -- "T": the desonerated ICMS is taken off the sale total
    ADD ABATER_ICMSDESON_NF_COMPRAS  CHAR(1);   -- the same for purchases

ALTER TABLE PRODUTOS
    ADD PESOBRUTO        NUMERIC(15,4),
    ADD PESOLIQ          NUMERIC(15,4),
    ADD QTDE_EMB         NUMERIC(15,4),         -- units per package
    ADD QTDE_VOLUME      NUMERIC(15,4),         -- volumes per unit
    ADD PESOEMB          NUMERIC(15,4);         -- weight of one package

ALTER TABLE NATOPERACAO
    ADD EMITEDUPL        CHAR(1),               -- "T": the nature issues receivables
    ADD BASEPRODS        CHAR(1),               -- "T": its items count as products
    ADD PERMITIR_DIG_IMPOST CHAR(1);            -- "T": item taxes typed by hand are kept

ALTER TABLE VENDAS
    ADD VALDESCONTO      NUMERIC(15,4),
    ADD BASEICMS         NUMERIC(15,4),
    ADD VALICMS          NUMERIC(15,4),
    ADD BASEICMSSUBST    NUMERIC(15,4),
    ADD VALICMSSUBST     NUMERIC(15,4),
    ADD BASEIPI          NUMERIC(15,4),
    ADD VALIPI           NUMERIC(15,4);

ALTER TABLE VENDAS_PRODS
    ADD PRECO            NUMERIC(15,4),
    ADD PRECO_S_DESC     NUMERIC(15,4),         -- undiscounted price
    ADD VALDESCONTO_TOT  NUMERIC(15,4),         -- the item's whole discount
    ADD VALDESCONTO_VENDA NUMERIC(15,4),        -- its share of the document discount
    ADD CODLISTA         SMALLINT,
    ADD CODNATOPER       VARCHAR(10),
    ADD DESCRICAO        VARCHAR(120),
    ADD VALDESCONTO      NUMERIC(15,4),
    ADD PERCICMS         NUMERIC(9,4),
    ADD PERCREDUCAO      NUMERIC(9,4),
    ADD BASEICMS         NUMERIC(15,4),
    ADD VALICMS          NUMERIC(15,4),
    ADD BASEIPI          NUMERIC(15,4),
    ADD VALIPI           NUMERIC(15,4),
    ADD BASEICMSSUBST    NUMERIC(15,4),
    ADD VALICMSSUBST     NUMERIC(15,4),
    ADD VALORFRETE       NUMERIC(15,4),
    ADD VALORSEGURO      NUMERIC(15,4),
    ADD VALDESPOUTRAS    NUMERIC(15,4),
    ADD VALDESPOUTRASPED NUMERIC(15,4),
    ADD BASECOMISS       NUMERIC(15,4),
    ADD VALCOMISS        NUMERIC(15,4),
    ADD PERCCOMISS       NUMERIC(9,4);

ALTER TABLE CLIENTES
    ADD PERCINSS         NUMERIC(9,4),          -- social-security withholding on services
    ADD IR               NUMERIC(9,4),          -- public-body withholding rates
    ADD CSLL             NUMERIC(9,4),
    ADD COFINS           NUMERIC(9,4),
    ADD PIS_PASEP        NUMERIC(9,4);

-- Sales groups and their commission bands by the order's discount ("D") or surcharge ("A").
CREATE TABLE GRUPO_VENDEDORES (
    CODGRUPOVEND     INTEGER NOT NULL,
    DESCRICAO        VARCHAR(60),
    CONSTRAINT PK_GRUPO_VENDEDORES PRIMARY KEY (CODGRUPOVEND)
);

CREATE TABLE GRUPO_VENDEDORES_COMISS (
    CODGRUPOVEND     INTEGER NOT NULL,
    NROFAIXA         INTEGER NOT NULL,
    TIPO             CHAR(1),                   -- salesperson kind; empty: every kind
    TIPO_COMISS      CHAR(1),                   -- "D" discount band, "A" surcharge band
    DESCONTO_INI     NUMERIC(9,4),
    DESCONTO_FIN     NUMERIC(9,4),              -- 0 or null: no upper bound
    PERCCOMISS       NUMERIC(9,4),
    CONSTRAINT PK_GRUPO_VENDEDORES_COMISS PRIMARY KEY (CODGRUPOVEND, NROFAIXA)
);

-- Commission postings of a sale (rewritten by the classic totals).
CREATE TABLE COMISSOES_ (
    NROCOMISSAO      INTEGER NOT NULL,
    NROVENDA         INTEGER,
    CODVENDEDOR      INTEGER,
    VALOR            NUMERIC(15,4),
    CONSTRAINT PK_COMISSOES_ PRIMARY KEY (NROCOMISSAO)
);

-- ===== Multiple commissions of quotes and orders picked by their device ids =====
ALTER TABLE PEDIDOS ADD CODASSISTENTE INTEGER;          -- assistant salesperson of the order
ALTER TABLE PED_PRODS ADD PRECO_S_DESC NUMERIC(18,6);   -- unit price before the discount
-- The commission routines key quotes by NROORC (the numbering routine keeps NROORCAMENTO).
ALTER TABLE ORCAMENTOS
    ADD NROORC           INTEGER,
    ADD ID               INTEGER,            -- the device's document id
    ADD CODCLIENTE       INTEGER,
    ADD CODVENDEDOR      INTEGER,
    ADD CODASSISTENTE    INTEGER;
CREATE TABLE ORC_ITENS (
    NROORC           INTEGER NOT NULL,
    NROITEM          INTEGER NOT NULL,
    CODPRODUTO       INTEGER NOT NULL,
    QTDE             NUMERIC(15,4),
    PRECO            NUMERIC(18,6),
    PRECO_S_DESC     NUMERIC(18,6),
    CONSTRAINT PK_ORC_ITENS PRIMARY KEY (NROORC, NROITEM)
);
-- ===================================================================
-- Classic item engine: ICMS, IPI, ICMS-ST by inciso, retained ST,
-- inter-state sharing, FCP, desoneration, Simples Nacional credit
-- ===================================================================

ALTER TABLE EMPRESAS
    ADD DESTACAR_BASESTRET      CHAR(1),     -- "T": invoices show the ICMS-ST retained earlier
    ADD DESTACAR_BASESTRET_UNIT CHAR(1),     -- "T": ... per unit
    ADD IPI_S_ICMS_N_CONS_FINAL CHAR(1),     -- "T": IPI enters the ICMS base also for non-consumers
    ADD DIFAL_BASE_DUPLA        CHAR(1);     -- "T": the inter-state share on the double base

ALTER TABLE NATOPERACAO
    ADD IPISOBREICMS     CHAR(1),            -- "T": IPI enters the ICMS base
    ADD INCIDEFRETEIPI   CHAR(1),            -- "T": freight enters the IPI base
    ADD SOMADESP_BASEICMS CHAR(1),           -- "T": other expenses enter the ICMS base
    ADD SOMA_DIFAL_CUSTO CHAR(1),
    ADD BASE_DIFAL       CHAR(1),
    ADD TIPO             CHAR(1);            -- "E" entry, "S" exit

ALTER TABLE VENDAS
    ADD DATA             DATE,
    ADD LANCOU_IMP_PED   CHAR(1);            -- "T": the order's taxes were already posted

ALTER TABLE VENDAS_PRODS
    ADD QTDE_TRIB        NUMERIC(15,4),
    ADD VALDESPESAS      NUMERIC(15,4),
    ADD PERCREDUCAO_ST   NUMERIC(15,4),
    ADD PERCIPI          NUMERIC(15,4),
    ADD PERC_ST          NUMERIC(15,4),      -- value-added margin
    ADD PERCICMS_ST      NUMERIC(15,4),
    ADD COMSUBSTITUICAO  CHAR(1),
    ADD PERCDIFERIMENTO  NUMERIC(15,4),
    ADD MOT_DES_ICMS     INTEGER,
    ADD COD_BENEF_FISCAL VARCHAR(10),
    ADD PERCPIS          NUMERIC(15,4),
    ADD VALPERCPIS       NUMERIC(15,4),      -- PIS per unit
    ADD PERCCOFINS       NUMERIC(15,4),
    ADD VALPERCCOFINS    NUMERIC(15,4),
    ADD CSTPIS           VARCHAR(2),
    ADD CSTCOFINS        VARCHAR(2),
    ADD CODCONTRIB       VARCHAR(5),
    ADD CODTIPCRED       VARCHAR(5),
    ADD CODBASECALC      VARCHAR(5),
    ADD VALICMSSUBSTPED  NUMERIC(15,4),      -- the order's ICMS-ST, FCP-ST
    ADD VALFCPSTPED      NUMERIC(15,4),
    ADD FRETE_BASE_ICMS  CHAR(1),
    ADD DESPACESS_BASE_ICMS CHAR(1),
    ADD PERCFRETE        NUMERIC(15,4),
    ADD PERC_ICMS_CRED   NUMERIC(15,4),
    ADD PERCFCP          NUMERIC(15,4),
    ADD VALFCPST         NUMERIC(15,4),
    ADD SUBST_GERADA     CHAR(1),            -- the ICMS-ST rule of the item
    ADD SUBST_PERC       NUMERIC(15,4),
    ADD SUBST_PERC_COM   NUMERIC(15,4),
    ADD SUBST_PERC_COM_IMPROT NUMERIC(15,4),
    ADD SUBST_PERC_RED_ST NUMERIC(15,4),
    ADD SUBST_PERC_RED_BASE NUMERIC(15,4),
    ADD SUBST_PERC_ST_ORIG NUMERIC(15,4),
    ADD SUBST_CODINCISO  SMALLINT,
    ADD CODINCISO_ICMS   SMALLINT,
    ADD CODINCISO_ST     SMALLINT;

ALTER TABLE PED_PRODS
    ADD VALIPI           NUMERIC(15,4);

ALTER TABLE PRODUTOS
    ADD PRECOCUSTO       NUMERIC(18,6),
    ADD PRECOBASE_ST     NUMERIC(18,6),      -- fixed ST base price
    ADD UN_ALTERN        VARCHAR(6),         -- the alternative unit and its content
    ADD QTDE_CONV        NUMERIC(15,4);

ALTER TABLE CF_ST_CALC
    ADD FRETE            CHAR(1),            -- "T": freight enters the bases
    ADD PRIORITARIA      CHAR(1),            -- "T": the supplier whose purchases are preferred
    ADD ALIQ_ADREM       NUMERIC(15,4);      -- ad-rem rate of single-phase ICMS

ALTER TABLE PROD_COMP_ITENS
    ADD CODPRODUTOCOMP   INTEGER,
    ADD RETENCAO_ICMSST  CHAR(1);            -- "T": the component's retained ST passes on

ALTER TABLE PROD_CUSTOS
    ADD NROCUSTO         SMALLINT,
    ADD CODCUSTO         INTEGER,
    ADD PERCIPI_COMPRA   NUMERIC(15,4),
    ADD PERCFRETE_COMPRA NUMERIC(15,4),
    ADD PERCICMS_COMPRA  NUMERIC(15,4),
    ADD PERCICMS_CUSTO   NUMERIC(15,4),
    ADD PERCREDUCAO      NUMERIC(15,4),
    ADD PERCREDUCAO_PROPRIO NUMERIC(15,4),
    ADD CODNATOPER       VARCHAR(10),
    ADD PERCICMS_ST      NUMERIC(15,4),
    ADD VALICMSSUBST     NUMERIC(15,4),
    ADD VALDESPOUTRAS    NUMERIC(15,4),
    ADD CODPISCOFINS     INTEGER,
    ADD ABAT_ICMS_PISCOFINS CHAR(1),
    ADD PERCICMS_FRETE   NUMERIC(15,4),
    ADD CODPISCOFINS_FRETE INTEGER,
    ADD VALFCPST         NUMERIC(15,4);

-- ICMS-ST by the client's economic activity (inciso 8).
CREATE TABLE ICMSST_CNAE (
    CNAE             VARCHAR(10) NOT NULL,
    PERCCARGAMEDIA   NUMERIC(15,4),          -- average tax burden
    PERCFCP          NUMERIC(15,4),
    CONSTRAINT PK_ICMSST_CNAE PRIMARY KEY (CNAE)
);

-- Simples Nacional credit rate of a company per product kind.
CREATE TABLE EMPRESAS_CRED_TIPO (
    CODEMPRESA       SMALLINT NOT NULL,
    TIPOPRODUTO      VARCHAR(2) NOT NULL,
    CREDICMS         NUMERIC(15,4),
    CONSTRAINT PK_EMPRESAS_CRED_TIPO PRIMARY KEY (CODEMPRESA, TIPOPRODUTO)
);

CREATE TABLE COMPRAS (
    NROCOMPRA        INTEGER NOT NULL,
    DATA             DATE,
    CODEMPRESA       SMALLINT,
    CODFORNEC        INTEGER,
    CODNATOPER       VARCHAR(10),
    PERCDESCONTO     NUMERIC(15,4),
    CODVENDEDOR      INTEGER,
    CODTIPOEST       INTEGER,
    CONSTRAINT PK_COMPRAS PRIMARY KEY (NROCOMPRA)
);

CREATE TABLE COMPRAS_PRODS (
    NROCOMPRA        INTEGER NOT NULL,
    NROITEM          INTEGER NOT NULL,
    CODPRODUTO       INTEGER NOT NULL,
    CODNATOPER       VARCHAR(10),
    UN               VARCHAR(6),
    QTDE             NUMERIC(15,4),
    PRECO            NUMERIC(18,6),
    PERCIPI          NUMERIC(15,4),
    PERCREDUCAO      NUMERIC(15,4),
    PERC_ST          NUMERIC(15,4),
    PERCICMS         NUMERIC(15,4),
    PERCICMS_ST      NUMERIC(15,4),
    VALFRETE         NUMERIC(15,4),
    BASEFCPST        NUMERIC(15,4),
    PERCFCPST        NUMERIC(15,4),
    VALFCPST         NUMERIC(15,4),
    BASEICMSSUBST_RET NUMERIC(15,4),
    VALICMSSUBST_RET NUMERIC(15,4),
    VALICMS_SUBSTITUTO NUMERIC(15,4),
    PERCICMSSUBST_RET NUMERIC(15,4),
    BASEFCPSTRET     NUMERIC(15,4),
    PERCFCPSTRET     NUMERIC(15,4),
    VALFCPSTRET      NUMERIC(15,4),
    BASEICMSSUBST    NUMERIC(15,4),
    VALICMSSUBST     NUMERIC(15,4),
    VALICMS          NUMERIC(15,4),
    ADREMICMSRET     NUMERIC(15,4),
    CONSTRAINT PK_COMPRAS_PRODS PRIMARY KEY (NROCOMPRA, NROITEM)
);
CREATE INDEX IX_COMPRAS_PRODS_PRODUTO ON COMPRAS_PRODS (CODPRODUTO);

-- The composition of a product valid on a date (one composition per product here).
SET TERM ^ ;
CREATE PROCEDURE PRC_PRODCOMP_NROCOMP (CODPRODUTO INTEGER, DATA DATE) RETURNS (NROCOMP INTEGER) AS
BEGIN
    NROCOMP = NULL;
    SELECT FIRST 1 NROCOMP FROM PRODUTOS_COMPOSICAO WHERE CODPRODUTO = :CODPRODUTO INTO :NROCOMP;
    SUSPEND;
END^
SET TERM ; ^

-- ===================================================================
-- Receivable instalments of a sale: payment conditions, carriers' fees,
-- duplicate discount and abatement, PIX payload
-- ===================================================================

ALTER TABLE CONFIG
    ADD DESPBOLETO_VALOR NUMERIC(15,4);      -- sale total from which no boleto fee is charged; 0: none

ALTER TABLE CPAGTO
    ADD DEFINIRVENCIMENTO CHAR(1),           -- "T": instalments one by one in CPAGTOPARCS
    ADD DIASPARCELAS     INTEGER,
    ADD NROPARCELAS      INTEGER,
    ADD DIASPRIMPARC     INTEGER;

CREATE TABLE CPAGTOPARCS (
    CODCPAGTO        INTEGER NOT NULL,
    NROPARC          SMALLINT NOT NULL,
    DATAVENCTO       DATE,                   -- a fixed date
    DIASPARC         INTEGER,                -- days from the first due date
    DIAFIXO          SMALLINT,               -- a fixed day of the month
    CONSTRAINT PK_CPAGTOPARCS PRIMARY KEY (CODCPAGTO, NROPARC)
);

ALTER TABLE PORTADORES
    ADD ABAT_DESC_DUPL   CHAR(1),            -- "T": duplicate discount allowed
    ADD IMPRIMIR_PIX     CHAR(1);            -- "T": its slips print PIX

ALTER TABLE BANCOS
    ADD CHAVE_PIX        VARCHAR(77);

ALTER TABLE CIDADES
    ADD DIASENTREGA      INTEGER;            -- delivery days to the city

ALTER TABLE EMPRESAS
    ADD CEP              VARCHAR(10);

ALTER TABLE NATOPERACAO
    ADD INTEGRAR_SPED    CHAR(1);

ALTER TABLE CLIENTES
    ADD PERCDESCONTODUPL NUMERIC(15,4),      -- duplicate discount and abatement of the client
    ADD PERCABATDUPL     NUMERIC(15,4);

CREATE TABLE REDES (
    CODREDE          INTEGER NOT NULL,
    DESCRICAO        VARCHAR(60),
    PERCDESCONTODUPL NUMERIC(15,4),
    PERCABATDUPL     NUMERIC(15,4),
    CONSTRAINT PK_REDES PRIMARY KEY (CODREDE)
);

-- A client's discount and abatement for one product or one brand.
CREATE TABLE CLI_ABATDESC_PROD (
    NROABAT          INTEGER NOT NULL,
    CODCLIENTE       INTEGER NOT NULL,
    CODPRODUTO       INTEGER,
    CODMARCA         INTEGER,
    PERC_DESC        NUMERIC(15,4),
    PERC_ABAT        NUMERIC(15,4),
    CONSTRAINT PK_CLI_ABATDESC_PROD PRIMARY KEY (NROABAT)
);

CREATE TABLE CENTRO_CUSTO (
    CODCENTCUSTO     INTEGER NOT NULL,
    DESCRICAO        VARCHAR(60),
    CONSTRAINT PK_CENTRO_CUSTO PRIMARY KEY (CODCENTCUSTO)
);

ALTER TABLE CONTASRECEBER
    ADD INTEGRAR_SPED    CHAR(1),
    ADD DATAEMISSAO      DATE,
    ADD DT_BASE_FAT      DATE,
    ADD CODBANCO         SMALLINT,
    ADD PERCCOMISS       NUMERIC(15,4),
    ADD TIPODOC          CHAR(1),
    ADD VALORORIGINAL    NUMERIC(15,4),      -- the instalment before its abatement
    ADD VALDESCONTOABAT  NUMERIC(15,4),
    ADD VALCREDITO       NUMERIC(15,4),      -- the client credit share
    ADD VALDESPESA_BANCO NUMERIC(15,4),      -- boleto fee
    ADD DATADESCONTO     DATE,               -- duplicate discount until this date
    ADD VALORSEMIMP      NUMERIC(15,4),
    ADD VALDESCONTO_DUPL NUMERIC(15,4),
    ADD BASECOMISS       NUMERIC(15,4),
    ADD BASECOMISS_ORIGINAL NUMERIC(15,4),
    ADD HASH_PIX         VARCHAR(512),
    ADD IDENTIF_PIX      VARCHAR(25);

CREATE SEQUENCE GEN_CONTASRECEBER_NROLANCTO;
SET TERM ^ ;
CREATE TRIGGER CONTASRECEBER_BI FOR CONTASRECEBER BEFORE INSERT AS
BEGIN
    IF (NEW.NROLANCTO IS NULL) THEN NEW.NROLANCTO = NEXT VALUE FOR GEN_CONTASRECEBER_NROLANCTO;
END^

-- The banking day of a due date for a city: the next weekday (holidays are the installation's own).
CREATE PROCEDURE VENCTO_BANCO (DATA DATE, TIPO INTEGER, CODCIDADE INTEGER) RETURNS (DATABANCO DATE) AS
BEGIN
    DATABANCO = DATA;
    WHILE (EXTRACT(WEEKDAY FROM DATABANCO) IN (0, 6)) DO DATABANCO = DATABANCO + 1;
    SUSPEND;
END^
SET TERM ; ^

-- ===================================================================
-- Lot postings of documents (LOTES_MOV rows per item and lot)
-- ===================================================================

ALTER TABLE LOTES
    ADD DATA_FABRICACAO  DATE,
    ADD DATA_VALIDADE    DATE,               -- null: never offered to an exit
    ADD DIAS_VALIDADE    INTEGER,
    ADD PRODUTO_UNICO    CHAR(1),
    ADD CODPRODUTO       INTEGER;

ALTER TABLE LOTES_MOV
    ADD NROCONTROLE      INTEGER,            -- the row's key for the postings (NROMOV follows it)
    ADD NROLOTE          INTEGER,
    ADD CODTIPOEST       INTEGER,
    ADD QTDE             NUMERIC(15,4),
    ADD TIPO             CHAR(1),            -- "E" entry, "S" exit
    ADD CODPRODUTO       INTEGER,
    ADD UN               VARCHAR(6),
    ADD NROCOMPRA        INTEGER,
    ADD NROITEM_COMPRA   INTEGER,
    ADD NROITEM_PEDIDO   INTEGER,
    ADD NROVENDA         INTEGER,
    ADD NROITEM_VENDA    INTEGER,
    ADD NROORDPROD       INTEGER,
    ADD NROITEM_ORDPROD  INTEGER,
    ADD NROITEM_ORDPROD_COMP INTEGER,
    ADD NROITEM_ORDPROD_REND INTEGER,
    ADD NROMANIFESTO     INTEGER,
    ADD CODVENDEDOR      INTEGER,
    ADD DATA_FABRICACAO  DATE,
    ADD DATA_VALIDADE    DATE,
    ADD DIAS_VALIDADE    INTEGER;
CREATE INDEX IX_LOTES_MOV_PRODUTO ON LOTES_MOV (CODPRODUTO, NROLOTE);
CREATE INDEX IX_LOTES_MOV_PEDIDO ON LOTES_MOV (NROPEDIDO);
CREATE INDEX IX_LOTES_MOV_VENDA ON LOTES_MOV (NROVENDA);

CREATE SEQUENCE GEN_LOTES_MOV_NROCONTROLE;
SET TERM ^ ;
CREATE TRIGGER LOTES_MOV_BI FOR LOTES_MOV BEFORE INSERT AS
BEGIN
    IF (NEW.NROCONTROLE IS NULL) THEN NEW.NROCONTROLE = NEXT VALUE FOR GEN_LOTES_MOV_NROCONTROLE;
    IF (NEW.NROMOV IS NULL) THEN NEW.NROMOV = NEW.NROCONTROLE;
END^
SET TERM ; ^

ALTER TABLE MOVESTOQUE
    ADD NROORIGEM        INTEGER;            -- the document of the movement (ORIGEM "V": a sale)

ALTER TABLE PED_PRODS
    ADD BONIFIC          CHAR(1);            -- "T": a bonus item

ALTER TABLE PEDIDOS
    ADD CODTIPOEST       INTEGER;

ALTER TABLE VENDAS
    ADD CODTIPOEST       INTEGER;

ALTER TABLE VENDEDORES
    ADD CODTIPOEST       INTEGER;

ALTER TABLE NATOPERACAO
    ADD CODTIPOEST       INTEGER;

ALTER TABLE PEDIDOS_NATUREZA
    ADD TIPOPRODUTO      VARCHAR(2),         -- empty: any product kind
    ADD FORAESTADO       CHAR(1),            -- "T": clients of another state
    ADD CODNATOPER_VEND  VARCHAR(10),        -- the nature of orders on a manifest
    ADD COD_FIGURA_TRIB  INTEGER;

CREATE TABLE FIGURAS_TRIBUTARIAS_PRODS (
    COD_FIGURA_TRIB  INTEGER NOT NULL,
    CODPRODUTO       INTEGER NOT NULL,
    CONSTRAINT PK_FIGURAS_TRIBUTARIAS_PRODS PRIMARY KEY (COD_FIGURA_TRIB, CODPRODUTO)
);

CREATE TABLE ORDENSPRODUCAO (
    NROORDPROD       INTEGER NOT NULL,
    SITUACAO         SMALLINT,               -- 2 and 4: finished or cancelled
    CONSTRAINT PK_ORDENSPRODUCAO PRIMARY KEY (NROORDPROD)
);

CREATE TABLE ORDPROD_COMPOSICAO (
    NROORDPROD       INTEGER NOT NULL,
    NROITEM          INTEGER NOT NULL,
    NROCOMP          INTEGER NOT NULL,
    CODPRODUTOCOMP   INTEGER,
    QTDE             NUMERIC(15,4),
    CONSTRAINT PK_ORDPROD_COMPOSICAO PRIMARY KEY (NROORDPROD, NROITEM, NROCOMP)
);

CREATE TABLE ORDPROD_RENDIMENTOS (
    NROORDPROD       INTEGER NOT NULL,
    NROITEM          INTEGER NOT NULL,
    CODPRODUTO       INTEGER,
    QTDE             NUMERIC(15,4),
    CONSTRAINT PK_ORDPROD_RENDIMENTOS PRIMARY KEY (NROORDPROD, NROITEM)
);

-- ===================================================================
-- The sale's totals, payment terms and instalment settings
-- ===================================================================

ALTER TABLE VENDAS
    ADD VALSERVICO       NUMERIC(15,4),
    ADD VALIPI_DEVOL     NUMERIC(15,4),
    ADD PERCISS          NUMERIC(15,4),
    ADD PERCISS_ST       NUMERIC(15,4),
    ADD BASEISS_ST       NUMERIC(15,4),
    ADD VALISS_ST        NUMERIC(15,4),
    ADD VALISS           NUMERIC(15,4),
    ADD BASEIRR          NUMERIC(15,4),
    ADD PERCIRR          NUMERIC(15,4),
    ADD VALIRR           NUMERIC(15,4),
    ADD BASEPARC         NUMERIC(15,4),      -- base of the instalments; 0: the total
    ADD VOLQUANTIDADE    NUMERIC(15,4),
    ADD PESOBRUTO        NUMERIC(15,4),
    ADD PESOLIQUIDO      NUMERIC(15,4),
    ADD CALCULAPESO      CHAR(1),            -- "T": the weights follow the items
    ADD TOT_RENTAB       NUMERIC(15,4),
    ADD ESTOQUE          INTEGER,            -- counts the recalculations
    ADD BASECOMISS       NUMERIC(15,4),
    ADD PERCCOMISS       NUMERIC(15,4),
    ADD PERCCOMISS_ATEND NUMERIC(15,4),
    ADD VALPIS           NUMERIC(15,4),
    ADD VALCOFINS        NUMERIC(15,4),
    ADD BASE_II          NUMERIC(15,4),
    ADD VALIMP_IMPORT    NUMERIC(15,4),
    ADD VALORFRETE       NUMERIC(15,4),
    ADD VALFCP_UFDEST    NUMERIC(15,4),
    ADD VALICMS_UFDEST   NUMERIC(15,4),
    ADD VALICMS_UFREMET  NUMERIC(15,4),
    ADD ISSRETIDO        SMALLINT,
    ADD VALCSLL          NUMERIC(15,4),
    ADD BASEINSS         NUMERIC(15,4),
    ADD PERCINSS         NUMERIC(15,4),
    ADD VALINSS          NUMERIC(15,4),
    ADD VALICMS_DESON    NUMERIC(15,4),
    ADD VALFCP           NUMERIC(15,4),
    ADD VALFCPST         NUMERIC(15,4),
    ADD VALFCPSTRET      NUMERIC(15,4),
    ADD VALDESPOUTRAS    NUMERIC(15,4),
    ADD CALCULOUDESPOUTRAS CHAR(1),          -- "T": the other expenses were typed, not boleto fees
    ADD RETPREV          NUMERIC(15,4),
    ADD BCRETPREV        NUMERIC(15,4),
    ADD QBCMONORET       NUMERIC(15,4),
    ADD VICMSMONORET     NUMERIC(15,4),
    ADD NROVENDAVINC     INTEGER,            -- linked sale whose total joins the instalments' base
    ADD CODPORTADOR      SMALLINT,
    ADD CODBANCO         SMALLINT,
    ADD CODPLANOCONTA    INTEGER,
    ADD CODCENTCUSTO     INTEGER,
    ADD CODCAIXA         SMALLINT,
    ADD CODCPAGTO        INTEGER,
    ADD NROPARCELAS      SMALLINT,
    ADD DIASPARCELAS     INTEGER,
    ADD DATAPRIMVENCTO   DATE,
    ADD DT_BASE_FAT      DATE,               -- billing base date
    ADD DESPBANCO        CHAR(1),            -- "T": boleto fees are charged
    ADD IPIPRIMPARC      CHAR(1),            -- "T": IPI and ICMS-ST in the first instalment
    ADD VALCREDITO       NUMERIC(15,4),      -- client credit used
    ADD RENDIMENTO       SMALLINT,
    ADD PERCDESCONTOABAT NUMERIC(15,4);

ALTER TABLE PEDIDOS
    ADD VOLUMES          INTEGER;

-- ===================================================================
-- Invoice observation texts
-- ===================================================================

ALTER TABLE EMPRESAS
    ADD INF_SERIE_MANIF          CHAR(1);       -- "T": load documents name the series to use

ALTER TABLE CONFIG
    ADD IMP_INFADPROD    CHAR(1);               -- "T": the items' additional information carries IMP_INFADPROD fields

-- Fields the installation prints in the items' additional information.
CREATE TABLE IMP_INFADPROD (
    NRO              INTEGER NOT NULL,
    CAMPO            VARCHAR(60),
    SITUACAO         CHAR(1),
    TAG              VARCHAR(30),            -- the item column printed ("<vBCSTRet>" ...)
    CONSTRAINT PK_IMP_INFADPROD PRIMARY KEY (NRO)
);

ALTER TABLE PEDIDOS
    ADD OBSADICIONAIS    VARCHAR(2000),
    ADD VALCREDITO       NUMERIC(15,4),         -- client credit consumed by the order
    ADD SITTROCA         CHAR(1);               -- "A": exchange to show

-- Configured message texts and what they are attached to.
CREATE TABLE MENSNATOPERACAO (
    CODMENSAGEM      INTEGER NOT NULL,
    DESCRICAO        VARCHAR(2000),
    CONSTRAINT PK_MENSNATOPERACAO PRIMARY KEY (CODMENSAGEM)
);

ALTER TABLE NATOPERACAO
    ADD CODMENSAGEM      INTEGER,
    ADD TIPOOBS          CHAR(1);               -- "C": the message goes to the invoice body

ALTER TABLE SIT_TRIB
    ADD CODMENSAGEM      INTEGER,
    ADD CALCICMS         CHAR(1);               -- "T": the situation computes ICMS

CREATE TABLE SUBGRUPOS (
    CODGRUPO         INTEGER NOT NULL,
    CODSUBGRUPO      INTEGER NOT NULL,
    DESCRICAO        VARCHAR(60),
    CODMENSAGEM      INTEGER,
    CONSTRAINT PK_SUBGRUPOS PRIMARY KEY (CODGRUPO, CODSUBGRUPO)
);

ALTER TABLE CLASSFISCAL
    ADD DESCRICAO        VARCHAR(120),
    ADD CODMENSAGEM      INTEGER,
    ADD TIPOOBS          CHAR(1);

-- Messages of a fiscal rule.
CREATE TABLE CONFIG_OPERACOES_OBS (
    CODCONFIG        INTEGER NOT NULL,
    CODMENSAGEM      INTEGER NOT NULL,
    TIPOOBS          CHAR(1),                   -- "C": body, else additional data
    CONSTRAINT PK_CONFIG_OPERACOES_OBS PRIMARY KEY (CODCONFIG, CODMENSAGEM)
);

ALTER TABLE VENDAS_PRODS
    ADD CODMENSAGEM      INTEGER,
    ADD CODCONFIGOPER    INTEGER,               -- the fiscal rule of the item
    ADD BASESTRET        NUMERIC(15,4),
    ADD VALICMSSTRET     NUMERIC(15,4),
    ADD VALFCPSTRET      NUMERIC(15,4),
    ADD VALICMSSUBSTITUTO NUMERIC(15,4),
    ADD VALICMS_DESON    NUMERIC(15,4),
    ADD VALICMSOPER      NUMERIC(15,4),
    ADD VALICMSDIFER     NUMERIC(15,4),
    ADD NROPEDIDO_VEN    INTEGER,               -- linked sales order
    ADD NROPROMOCAO      INTEGER,
    ADD NROCOMBO         INTEGER,
    ADD NRODESC_         INTEGER;

ALTER TABLE CLIENTES
    ADD OBSADICIONAIS    VARCHAR(2000);

ALTER TABLE PRODUTOS
    ADD CUBAGEM          NUMERIC(15,6),
    ADD METROCUB         NUMERIC(15,6);

ALTER TABLE PED_PRODS
    ADD PERCDESCONTO     NUMERIC(9,4);

ALTER TABLE TROCAS
    ADD QTDE_ENT         NUMERIC(15,4);

-- Documents a return or a reversal refers to (TIPO 1 NF-e, 3 paper invoice, 6 NFC-e).
CREATE TABLE VENDAS_NFREF (
    NROVENDA         INTEGER NOT NULL,
    NROREF           INTEGER NOT NULL,
    TIPO             SMALLINT,
    NRODOCUMENTO     INTEGER,
    NROSERIE         INTEGER,
    CHAVEDOCELETRONICO VARCHAR(44),
    CONSTRAINT PK_VENDAS_NFREF PRIMARY KEY (NROVENDA, NROREF)
);

ALTER TABLE VENDAS
    ADD NROVENDA_ESTORNO INTEGER,               -- sale reversed by this one
    ADD JUSTIFICATIVA_ESTORNO VARCHAR(1000),
    ADD RETPIS           NUMERIC(15,4),         -- withheld by a public-body client
    ADD RETCOFINS        NUMERIC(15,4),
    ADD RETCSLL          NUMERIC(15,4),
    ADD IRRF             NUMERIC(15,4),
    ADD BCIRRF           NUMERIC(15,4);

ALTER TABLE VENDEDORES
    ADD NROSERIE         INTEGER,               -- invoice series of the salesperson's load documents
    ADD NROSERIE_NFCE    INTEGER;

ALTER TABLE CONTASRECEBER
    ADD VALORTROCO       NUMERIC(15,4);

ALTER TABLE ROMANEIO_DST
    ADD NROPEDIDO_DESCENT INTEGER,              -- order unloaded
    ADD NROPEDIDO_TROCA  INTEGER;               -- exchange order paired with it

-- Structured NF-e observation fields of a client and of a sale ("C": taxpayer's, else the authority's).
CREATE TABLE CLIENTES_OBSNFE (
    CODCLIENTE       INTEGER NOT NULL,
    CAMPO            VARCHAR(20) NOT NULL,
    TEXTO            VARCHAR(60),
    TIPO             CHAR(1),
    CONSTRAINT PK_CLIENTES_OBSNFE PRIMARY KEY (CODCLIENTE, CAMPO)
);

CREATE SEQUENCE GEN_VENDAS_OBSNFE;
CREATE TABLE VENDAS_OBSNFE (
    NROOBS           INTEGER NOT NULL,
    NROVENDA         INTEGER,
    CAMPO            VARCHAR(20),
    TEXTO            VARCHAR(60),
    TIPO             CHAR(1),
    CONSTRAINT PK_VENDAS_OBSNFE PRIMARY KEY (NROOBS)
);
-- The invoice reads a sale's fields in their order.
CREATE INDEX IX_VENDAS_OBSNFE_VENDA ON VENDAS_OBSNFE (NROVENDA, NROOBS);

ALTER TABLE ICMSST_CNAE
    ADD CODCNAE          INTEGER;               -- the activity's code

-- ===================================================================
-- ICMS-ST retained on purchase: the purchase rules of the fiscal calculator
-- ===================================================================

ALTER TABLE COMPRAS_PRODS
    ADD CODCONFIGOPER    INTEGER;               -- the purchase's fiscal rule

-- ST of a purchase rule per supplier and rule product.
CREATE TABLE CONFIG_OPER_ST_CALC (
    NRO              INTEGER NOT NULL,
    CODCONFIG        INTEGER,
    CODFORNEC        INTEGER,
    NROCONFIG_PROD   INTEGER,                   -- CONFIG_OPERACOES_PRODS.NRO
    PERCICMS         NUMERIC(9,4),
    PERCICMS_ST      NUMERIC(9,4),
    PERC_ST          NUMERIC(9,4),
    PERCREDUCAO      NUMERIC(9,4),
    PERCREDUCAO_ST   NUMERIC(9,4),
    CONSTRAINT PK_CONFIG_OPER_ST_CALC PRIMARY KEY (NRO)
);

ALTER TABLE CLIENTES
    ADD CODEMPRESA       SMALLINT;              -- the client's company (ICMS rules by company)

-- ===== Order billing: the order, sale, nature, series and manifest columns it reads and writes =====
ALTER TABLE PEDIDOS
    ADD RENDIMENTO           SMALLINT,
    ADD CHAVEFSDA            VARCHAR(44),
    ADD NRODOCUMENTO         INTEGER,
    ADD NROSERIE             SMALLINT,
    ADD DATAENTREGA          DATE,
    ADD DATACONTINGENCIA     TIMESTAMP,
    ADD TIPODOC              VARCHAR(1),
    ADD DADOS_NFCE           CHAR(1),
    ADD OC                   VARCHAR(60),
    ADD NROPEDIDO_VEN        INTEGER,
    ADD ESPECIE              VARCHAR(60),
    ADD NROPEDIDO_NFREF      INTEGER,
    ADD CODCPAGTO            INTEGER,
    ADD CODNATOPER           VARCHAR(10),
    ADD VALDESCONTO          NUMERIC(15,2),
    ADD CODPORTADOR          SMALLINT,
    ADD CODTRANSP            INTEGER,
    ADD FRETEPORCONTA        SMALLINT,
    ADD CODBANCO             SMALLINT,
    ADD VALORFRETE           NUMERIC(15,2),
    ADD COMPRADOR            VARCHAR(60),
    ADD PERCCOMISS           NUMERIC(15,4),
    ADD LANCOU_IMP_PED       CHAR(1),
    ADD CALCULOUDESPOUTRAS   CHAR(1),
    ADD VALDESPOUTRAS        NUMERIC(15,2),
    ADD PERCDESCONTOABAT     NUMERIC(15,4),
    ADD EMITE_NOTA_DEVOL     CHAR(1),
    ADD VALPRODS             NUMERIC(15,2),
    ADD VALTOTAL             NUMERIC(15,2),
    ADD TOTQTDE              NUMERIC(15,4),
    ADD DATAHORA             TIMESTAMP,
    ADD STATUS               CHAR(1),
    ADD ESTOQUE              SMALLINT,
    ADD HORAPED              TIME;
ALTER TABLE PED_PRODS
    ADD PRECOMINIMO          NUMERIC(15,4),
    ADD CODLISTA             SMALLINT,
    ADD VALFLEX              NUMERIC(15,2),
    ADD NROPROMOCAO          INTEGER,
    ADD NRODESC_             INTEGER,
    ADD VALICMSSUBST         NUMERIC(15,2),
    ADD NROCOMBO             INTEGER,
    ADD VALORFRETE           NUMERIC(15,2),
    ADD DATA_LOC_INI         DATE,
    ADD DATA_LOC_FIN         DATE,
    ADD QTDEAUX              NUMERIC(15,4),
    ADD TIPO_COTACAO         VARCHAR(2),
    ADD VALOR_COTACAO        NUMERIC(15,4),
    ADD VALUNIT_COTACAO      NUMERIC(15,4),
    ADD VALTOTAL_COTACAO     NUMERIC(15,2),
    ADD VALFCPST             NUMERIC(15,2),
    ADD VALDESPOUTRAS        NUMERIC(15,2),
    ADD NROCOMBOPROD         INTEGER,
    ADD CODDESCONTO          INTEGER,
    ADD DESCONTARFLEX        CHAR(1),
    ADD NROITEMPED_NFE       INTEGER,
    ADD QTDEINI              NUMERIC(15,4),
    ADD VALTOTAL             NUMERIC(15,2);
ALTER TABLE PRODUTOS
    ADD SITTRIB              VARCHAR(5),
    ADD CODNATOPER_DENTRO    VARCHAR(10),
    ADD CODNATOPER_FORA      VARCHAR(10),
    ADD MEDICAMENTO          CHAR(1),
    ADD CODIF                VARCHAR(30),
    ADD VALIQPROD            NUMERIC(15,4),
    ADD CODANP               VARCHAR(10),
    ADD DESCANP              VARCHAR(100),
    ADD PERC_GLP             NUMERIC(15,4),
    ADD PERC_GNN             NUMERIC(15,4),
    ADD PERC_GNI             NUMERIC(15,4),
    ADD VALPARTIDA           NUMERIC(15,4),
    ADD UN_TRIB              VARCHAR(6),
    ADD QTDE_TRIB            NUMERIC(15,4),
    ADD PRECOCOMPRA          NUMERIC(15,4);
ALTER TABLE GRUPOS
    ADD CODEMPRESA           SMALLINT;
ALTER TABLE PEDIDOS_NATUREZA
    ADD RENDIMENTO           SMALLINT,
    ADD TIPODOC              VARCHAR(2),
    ADD CONTRIBUINTE         VARCHAR(1),
    ADD CODTIPOOPERACAO      INTEGER;
ALTER TABLE NATOPERACAO
    ADD OPER_PRESENCIAL      CHAR(1),
    ADD PERCREDUCAO          NUMERIC(15,4),
    ADD PRECOCUSTO           CHAR(1),
    ADD BASEPRECOCUSTO       CHAR(1),
    ADD EMITESUBST           CHAR(1),
    ADD MOVESTOQUE           CHAR(1);
ALTER TABLE EMPRESAS
    ADD VERSAONFE            VARCHAR(10),
    ADD NROSERIE             SMALLINT,
    ADD NROSERIE_CUPOM       SMALLINT,
    ADD NROSERIE_NFSE        SMALLINT,
    ADD NROSERIE_LOC         SMALLINT,
    ADD NROSERIE_NFCE        SMALLINT,
    ADD VINCULAR_ITEM_BONIF  CHAR(1);
ALTER TABLE CLIENTES
    ADD CODPLANOCONTA        INTEGER,
    ADD RENDIMENTO           SMALLINT;
ALTER TABLE CONFIG
    ADD LIMITENFCOMPRA       INTEGER;
ALTER TABLE VENDEDORES
    ADD CODVENDEDOR_EQUIP    SMALLINT,
    ADD NROVEICULO           INTEGER;
ALTER TABLE ROMANEIO_DST
    ADD NROVEICULO           INTEGER,
    ADD CODTRANSP            INTEGER,
    ADD DATAFINALIZACAO      DATE,
    ADD DATASAIDA            DATE,
    ADD NROPEDIDO_TRC_NREALIZ INTEGER,
    ADD NROPEDIDO_OUTENT     INTEGER,
    ADD NROPEDIDO_OUTSAI     INTEGER,
    ADD NROPEDIDO_DESCSAI    INTEGER;
ALTER TABLE TRANSPORTADORAS
    ADD PLACA                VARCHAR(10),
    ADD CODCIDADE            INTEGER,
    ADD RNTC                 VARCHAR(20);
ALTER TABLE TROCAS
    ADD NROMANIFESTO         INTEGER;
ALTER TABLE CONTASRECEBER
    ADD NROMANIFESTO         INTEGER;
ALTER TABLE VENDAS
    ADD CODTRANSP            INTEGER,
    ADD VALORSEGURO          NUMERIC(15,4),
    ADD FRETEPORCONTA        SMALLINT,
    ADD PLACAVEICULO         VARCHAR(10),
    ADD OC                   VARCHAR(60),
    ADD COMPRADOR            VARCHAR(60),
    ADD UFVEICULO            VARCHAR(2),
    ADD DATALIMITE_MAN       DATE,
    ADD VLCOBRANCAANT        NUMERIC(15,2),
    ADD RNTC                 VARCHAR(20),
    ADD DATAEMISSAONF        DATE,
    ADD DATACONTINGENCIA     TIMESTAMP,
    ADD DADOS_NFCE           CHAR(1),
    ADD ESPECIE              VARCHAR(60),
    ADD HORAEMISSAONF        VARCHAR(8),
    ADD USUARIO_EMISS        VARCHAR(30),
    ADD CODASSISTENTE        INTEGER,
    ADD OBSFISCO             VARCHAR(4000),
    ADD CODSUPERVISOR        INTEGER,
    ADD CODGERENTE           INTEGER,
    ADD DIASPRIMPARC         INTEGER,
    ADD OBSADICIONAIS        VARCHAR(4000),
    ADD OBS                  VARCHAR(4000),
    ADD CODTIPOOPERACAO      INTEGER,
    ADD FECHAMENTO           CHAR(1),
    ADD DATAFECHAMENTO       DATE;
ALTER TABLE VENDAS_NFREF
    ADD NRO                  INTEGER,
    ADD CODCLIENTE           INTEGER,
    ADD MODELO               SMALLINT,
    ADD DTEMISSAONF          DATE;
ALTER TABLE VENDAS_PRODS
    ADD NROITEMPED_NFE       INTEGER,
    ADD NROFICHA             VARCHAR(36),    -- the import-content sheet (FCI), a GUID
    ADD QTDEAUX              NUMERIC(15,4),
    ADD BONIFIC              CHAR(1),
    ADD CODDESCONTO          INTEGER,
    ADD DESCONTARFLEX        CHAR(1),
    ADD PRECOMINIMO          NUMERIC(15,4),
    ADD VALOR_COTACAO        NUMERIC(15,4),
    ADD TIPO_COTACAO         VARCHAR(2),
    ADD VALUNIT_COTACAO      NUMERIC(15,4),
    ADD VALTOTAL_COTACAO     NUMERIC(15,2),
    ADD CSTIPI               VARCHAR(2),
    ADD EXTIPI               VARCHAR(3),
    ADD NROCOMBOPROD         INTEGER,
    ADD VALFLEX              NUMERIC(15,2),
    ADD NROPED_NFE           VARCHAR(60),
    ADD DATA_LOC_INI         DATE,
    ADD DATA_LOC_FIN         DATE,
    ADD OC_CLIENTE           VARCHAR(60),
    ADD NROPED_CLIENTE       VARCHAR(60),
    ADD CODIF                VARCHAR(30),
    ADD VALIQPROD            NUMERIC(15,4),
    ADD CODANP               VARCHAR(10),
    ADD DESCANP              VARCHAR(100),
    ADD PERC_GLP             NUMERIC(15,4),
    ADD PERC_GNN             NUMERIC(15,4),
    ADD PERC_GNI             NUMERIC(15,4),
    ADD VALPARTIDA           NUMERIC(15,4),
    ADD UFCONS               VARCHAR(2),
    ADD NROITEM_VEN          INTEGER,
    ADD CODTIPOOPERACAO      INTEGER,
    ADD PERCICMSEFET         NUMERIC(15,4),
    ADD PERCREDEFET          NUMERIC(15,4),      -- effective ICMS of a final consumer's CST 60 / CSOSN 500
    ADD BASEICMSEFET         NUMERIC(15,2),
    ADD VALICMSEFET          NUMERIC(15,2),
    ADD RENTABILIDADE        NUMERIC(15,4),      -- profitability percent (cost table)
    ADD ADREMICMSRET         NUMERIC(15,4),      -- single-phase fuel ICMS withheld before
    ADD QBCMONORET           NUMERIC(15,4),
    ADD VICMSMONORET         NUMERIC(15,2),
    ADD CEST                 VARCHAR(10),
    ADD ISENTASICMS          NUMERIC(15,2),
    ADD OUTRASICMS           NUMERIC(15,2),
    ADD ISENTASIPI           NUMERIC(15,2),
    ADD OUTRASIPI            NUMERIC(15,2),
    ADD BASEPIS              NUMERIC(15,2),
    ADD QTDEBASEPIS          NUMERIC(15,4),
    ADD VALPIS               NUMERIC(15,2),
    ADD BASECOFINS           NUMERIC(15,2),
    ADD QTDEBASECOFINS       NUMERIC(15,4),
    ADD VALCOFINS            NUMERIC(15,2),
    ADD BASEICMS_UFDEST      NUMERIC(15,2),
    ADD BASEFCPUFDEST        NUMERIC(15,2),
    ADD PERCFCP_UFDEST       NUMERIC(15,4),
    ADD PERCICMS_UFDEST      NUMERIC(15,4),
    ADD PERCICMS_INTER       NUMERIC(15,4),
    ADD PERCICMS_INTERPART   NUMERIC(15,4),
    ADD VALFCP_UFDEST        NUMERIC(15,2),
    ADD VALICMS_UFDEST       NUMERIC(15,2),
    ADD VALICMS_UFREMET      NUMERIC(15,2),
    ADD PERCCREDSN           NUMERIC(15,4),
    ADD BASEFCP              NUMERIC(15,2),
    ADD VALFCP               NUMERIC(15,2),
    ADD BASEFCPST            NUMERIC(15,2),
    ADD PERCFCPST            NUMERIC(15,4),
    ADD BASEFCPSTRET         NUMERIC(15,2),
    ADD PERCFCPSTRET         NUMERIC(15,4),
    ADD PERCST_RET           NUMERIC(15,4),
    ADD UN_TRIB              VARCHAR(6),
    ADD PRECO_TRIB           DOUBLE PRECISION,
    ADD CODBARRASFAB         VARCHAR(20),
    ADD ENQ_IPI              VARCHAR(3);

-- Next document number per series (the billing advances NRONF of the series it uses).
CREATE TABLE PROXNRONF (
    NROSERIE         SMALLINT NOT NULL,
    NRONF            INTEGER,
    CODNATOPER       VARCHAR(10),            -- a series with its own nature keeps that nature's number
    TIPODOC          VARCHAR(2),
    CONSTRAINT PK_PROXNRONF PRIMARY KEY (NROSERIE)
);
-- Blocks of an order ("B": blocked, not released).
CREATE TABLE PED_BLOQUEIOS (
    NRO              INTEGER NOT NULL,
    NROPEDIDO        INTEGER,
    STATUSBLOQ       CHAR(1),
    CONSTRAINT PK_PED_BLOQUEIOS PRIMARY KEY (NRO)
);
CREATE TABLE TRANSP_VEICULOS (
    NROVEICULO       INTEGER NOT NULL,
    PLACA            VARCHAR(10),
    UF               VARCHAR(2),
    RNTC             VARCHAR(20),
    CONSTRAINT PK_TRANSP_VEICULOS PRIMARY KEY (NROVEICULO)
);
CREATE TABLE LOTECARGA (
    NROLOTECARGA     INTEGER NOT NULL,
    NROVEICULO       INTEGER,
    CODTRANSP        INTEGER,
    CONSTRAINT PK_LOTECARGA PRIMARY KEY (NROLOTECARGA)
);
-- Indemnities of an exchange order and the devolution order made from each.
CREATE TABLE PEDIDOS_INDENIZ (
    NROINDENIZ       INTEGER NOT NULL,
    NROPEDIDO        INTEGER,
    NROPEDIDO_DEVOL  INTEGER,
    CONSTRAINT PK_PEDIDOS_INDENIZ PRIMARY KEY (NROINDENIZ)
);
CREATE TABLE PEDIDOS_INDENIZ_PRODS (
    NROINDENIZ       INTEGER NOT NULL,
    CODPRODUTO       INTEGER NOT NULL,
    QTDE             NUMERIC(15,4),
    PRECO            NUMERIC(15,4),
    UN               VARCHAR(6),
    CONSTRAINT PK_PEDIDOS_INDENIZ_PRODS PRIMARY KEY (NROINDENIZ, CODPRODUTO)
);
-- Payments of receivables (the manifest of the payment, when set, else the receivable's).
CREATE TABLE CONTASRECEBER_PAGTO (
    NROPAGTO         INTEGER NOT NULL,
    NROLANCTO        INTEGER,
    VALOR            NUMERIC(15,2),
    VALDESPESAS      NUMERIC(15,2),
    VALORJUROS       NUMERIC(15,2),
    CODPORTADOR      SMALLINT,
    NROMANIFESTO     INTEGER,
    DATAPAGTO        DATE,
    CONSTRAINT PK_CONTASRECEBER_PAGTO PRIMARY KEY (NROPAGTO)
);
-- Equipment a customer holds through a sale; the invoice writes its number on them.
CREATE TABLE CLI_EQUIPAMENTOS (
    CODEQUIPAMENTO   INTEGER NOT NULL,
    CODCLIENTE       INTEGER,
    NROVENDA         INTEGER,
    NRODOCUMENTO     INTEGER,
    CONSTRAINT PK_CLI_EQUIPAMENTOS PRIMARY KEY (CODEQUIPAMENTO)
);
-- Payment batches of a load settlement (NROACERTO) and the receivables each batch settled.
CREATE TABLE LOTES_PAGAMENTOS (
    NROLOTEPAGTO     INTEGER NOT NULL,
    NROACERTO        INTEGER,
    CONSTRAINT PK_LOTES_PAGAMENTOS PRIMARY KEY (NROLOTEPAGTO)
);
CREATE TABLE LOTES_PAGAMENTOS_CREC (
    NROLOTEPAGTO     INTEGER NOT NULL,
    NROLANCTO        INTEGER NOT NULL,
    CONSTRAINT PK_LOTES_PAGAMENTOS_CREC PRIMARY KEY (NROLOTEPAGTO, NROLANCTO)
);
CREATE TABLE COTACAO_DOLAR (
    CODCOTACAO       INTEGER NOT NULL,
    DATA             DATE,
    CONSTRAINT PK_COTACAO_DOLAR PRIMARY KEY (CODCOTACAO)
);
CREATE TABLE COTACAO_DOLAR_VALORES (
    CODCOTACAO       INTEGER NOT NULL,
    TIPO             VARCHAR(2) NOT NULL,    -- "D" dollar, "E" euro
    VALOR_VENDA      NUMERIC(15,4),
    CONSTRAINT PK_COTACAO_DOLAR_VALORES PRIMARY KEY (CODCOTACAO, TIPO)
);
CREATE TABLE MOVVALEGAS (
    NROMOV           INTEGER NOT NULL,
    CODVALEGAS       INTEGER,
    NROPEDIDO        INTEGER,
    NROVENDA         INTEGER,
    TIPO             VARCHAR(1),
    CONSTRAINT PK_MOVVALEGAS PRIMARY KEY (NROMOV)
);
CREATE TABLE REDES_DESCRICAOPRODS (
    CODREDE          INTEGER NOT NULL,
    CODPRODUTO       INTEGER NOT NULL,
    DESCRICAOPROD    VARCHAR(120),
    CONSTRAINT PK_REDES_DESCRICAOPRODS PRIMARY KEY (CODREDE, CODPRODUTO)
);
CREATE TABLE VENDAS_PRODS_LOTESMED (
    NROVENDA         INTEGER NOT NULL,
    NROITEM          INTEGER NOT NULL,
    NROLOTE_MED      VARCHAR(30) NOT NULL,
    QTDE             NUMERIC(15,4),
    CONSTRAINT PK_VENDAS_PRODS_LOTESMED PRIMARY KEY (NROVENDA, NROITEM, NROLOTE_MED)
);
CREATE TABLE PEDIDOS_PAYMENT_INFRA (
    NRO_PAYMENT_PEDIDO INTEGER NOT NULL,
    NROPEDIDO        INTEGER,
    CONSTRAINT PK_PEDIDOS_PAYMENT_INFRA PRIMARY KEY (NRO_PAYMENT_PEDIDO)
);
CREATE TABLE FAMILIAS (
    CODFAMILIA       INTEGER NOT NULL,
    DESCRICAO        VARCHAR(60),
    CONSTRAINT PK_FAMILIAS PRIMARY KEY (CODFAMILIA)
);
ALTER TABLE ORDENSPRODUCAO
    ADD NROORDEM         INTEGER;            -- the number the order items refer to
CREATE TABLE ORDPROD_ITENSPEDS (
    NROORDEM         INTEGER NOT NULL,
    NROPEDIDO        INTEGER NOT NULL,
    CONSTRAINT PK_ORDPROD_ITENSPEDS PRIMARY KEY (NROORDEM, NROPEDIDO)
);
ALTER TABLE CLIENTES
    ADD CODVENDEDOR      INTEGER;            -- the client's seller
-- ===== Mail settings of a company and its customers' contacts =====
CREATE TABLE EMPRESAS_CONFEMAIL (
    CODEMPRESA       SMALLINT NOT NULL,
    TIPO             VARCHAR(20) NOT NULL,   -- mail kind
    HOST             VARCHAR(100),
    PORTA            VARCHAR(10),
    USUARIOEMAIL     VARCHAR(100),
    SENHA            VARCHAR(255),           -- scrambled
    EMAIL            VARCHAR(100),           -- sender address
    SEGSSL           CHAR(1),                -- "T": SSL
    SEGTSL           CHAR(1),                -- "T": TLS
    TEXTO_PADRAO     BLOB SUB_TYPE TEXT,     -- standard body text
    CONSTRAINT PK_EMPRESAS_CONFEMAIL PRIMARY KEY (CODEMPRESA, TIPO)
);
ALTER TABLE EMPRESAS                         -- the company's invoice-mail settings
    ADD HOSTS_EMNFE      VARCHAR(100),
    ADD PORTA_EMNFE      VARCHAR(10),
    ADD USUARIO_EMNFE    VARCHAR(100),
    ADD SENHA_EMNFE      VARCHAR(255),       -- scrambled
    ADD EMAIL_EMNFE      VARCHAR(100),
    ADD SEGSSL_EMNFE     CHAR(1),
    ADD SEGTSL_EMNFE     CHAR(1);
CREATE TABLE CLIENTES_CONTATOS (
    CODCLIENTE       INTEGER NOT NULL,
    NROCONTATO       INTEGER NOT NULL,
    NOME             VARCHAR(60),
    EMAIL            VARCHAR(100),
    ENV_EMAIL_FINANCEIRO CHAR(1),            -- "T": receives the financial mail (boletos)
    ENV_EMAIL_NFE    CHAR(1),                -- "T": receives the invoices
    CONSTRAINT PK_CLIENTES_CONTATOS PRIMARY KEY (CODCLIENTE, NROCONTATO)
);
-- Report templates stored by the desktop system, per company or for all (CODEMPRESA null or 0).
CREATE TABLE RELATORIOS (
    CODRELATORIO     INTEGER NOT NULL,
    NOMEARQUIVO      VARCHAR(100),           -- the template's name, without ".fr3"
    CODEMPRESA       SMALLINT,
    ARQUIVO          BLOB SUB_TYPE 0,        -- the template file
    CONSTRAINT PK_RELATORIOS PRIMARY KEY (CODRELATORIO)
);
ALTER TABLE EMPRESAS                         -- the company's address and logo on printed orders
    ADD ENDERECO         VARCHAR(80),
    ADD NUMERO           INTEGER,
    ADD CODBAIRRO        INTEGER,
    ADD FONE             VARCHAR(20),
    ADD LOGOTIPO         VARCHAR(800);       -- path of the logo picture
ALTER TABLE CLIENTES
    ADD FANTASIA         VARCHAR(60),
    ADD CELULAR          VARCHAR(20),
    ADD EMAIL            VARCHAR(100);
ALTER TABLE VENDEDORES
    ADD EMAIL            VARCHAR(100);

-- ===================================================================
-- Boletos: slip data of accounts and receivables, nosso-número numbering
-- ===================================================================

ALTER TABLE CONTASRECEBER
    ADD PERCDESCONTODUPL NUMERIC(15,4),
    ADD NOSSONUMERO      VARCHAR(30),
    ADD NRODOCUMENTO     INTEGER,
    ADD NROLANCTO_SUBST  INTEGER,            -- the receivable that replaces this one
    ADD OBSINTERNA       VARCHAR(4000),
    ADD ENVIAREMAIL      CHAR(1),
    ADD BOLETO_CODBARRAS VARCHAR(44),
    ADD BOLETO_LINHADIG  VARCHAR(47),
    ADD NOSSONUMERO_INTEGRACAO VARCHAR(30),  -- as returned by the bank's registration
    ADD LINHADIG_INTEGRACAO    VARCHAR(60),
    ADD CODBARRAS_INTEGRACAO   VARCHAR(60);

ALTER TABLE BANCOS
    ADD CODEMPRESA       SMALLINT,
    ADD DESCRICAO        VARCHAR(60),
    ADD CARTEIRA         VARCHAR(5),
    ADD AGENCIA          VARCHAR(10),
    ADD DIGAGENCIA       VARCHAR(2),
    ADD NROCONTA         VARCHAR(15),
    ADD DIGNROCONTA      VARCHAR(2),
    ADD CODCEDENTE       VARCHAR(20),
    ADD DIGCODCEDENTE    VARCHAR(2),
    ADD PROXNOSSONUMERO  VARCHAR(30),        -- the next nosso número to hand out
    ADD PREFIXOCOOPER    INTEGER,
    ADD CONVENIO         VARCHAR(20),
    ADD COMPL_CONVENIO   VARCHAR(20),
    ADD CONVENIO_LIDER   VARCHAR(20),
    ADD CODAG_FINAN      INTEGER,
    -- correspondent account that prints the slips
    ADD NROBANCOBOLETO   SMALLINT,
    ADD USOBANCO         VARCHAR(10),
    ADD AGENCIABOLETO    VARCHAR(10),
    ADD DIGAGENCIABOLETO VARCHAR(2),
    ADD NROCONTABOLETO   VARCHAR(15),
    ADD DIGNROCONTABOLETO VARCHAR(2),
    ADD CODCEDENTEBOLETO VARCHAR(20),
    ADD DIGCODCEDENTEBOLETO VARCHAR(2),
    -- beneficiary data of their own ("T")
    ADD DADOS_COMPLEMENTARES CHAR(1),
    ADD NOME_BENEFICIARIO VARCHAR(60),
    ADD CNPJ_BENEFICIARIO VARCHAR(18),
    ADD UF_BENEFICIARIO  CHAR(2),
    ADD CEP_BENEFICIARIO VARCHAR(9),
    ADD RUA_BENEFICIARIO VARCHAR(60),
    ADD NUMERO_BENEFICIARIO VARCHAR(10),
    ADD CODCIDADE_BENEFICIARIO INTEGER,
    ADD CODBAIRRO_BENEFICIARIO INTEGER,
    ADD CEDENTE          VARCHAR(60),
    ADD OBSBOLETO        VARCHAR(500),
    ADD DIASPROTESTAR    SMALLINT,
    ADD DIASNEGATIVAR    SMALLINT,
    ADD DIASDEVOL        SMALLINT,
    ADD NRODIASJUROS     SMALLINT,
    ADD POSICOES         SMALLINT,           -- 240 or 400
    ADD PERCMULTAATRASO  NUMERIC(15,4),
    ADD PERCMULTAMES     NUMERIC(15,4),
    ADD CODMORA          SMALLINT,           -- 1: monthly percentage
    ADD OPERACAO_BANC    SMALLINT,
    ADD ACEITE           CHAR(1),
    ADD INSTRUCAO1       SMALLINT,
    ADD INSTRUCAO2       SMALLINT,
    ADD TIPO_LAYOUT      VARCHAR(10),        -- "SIGCB"
    ADD EXIBEBENPAG      CHAR(1),
    -- guarantor
    ADD NOME_SACADOR     VARCHAR(60),
    ADD CNPJ_SACADOR     VARCHAR(18),
    ADD UF_SACADOR       CHAR(2),
    ADD CEP_SACADOR      VARCHAR(9),
    ADD RUA_SACADOR      VARCHAR(60),
    ADD NUMERO_SACADOR   VARCHAR(10),
    ADD CODCIDADE_SACADOR INTEGER,
    ADD CODBAIRRO_SACADOR INTEGER,
    ADD MODELO_COMUNICACAO SMALLINT,         -- 1: online registration
    ADD PROTESTAR_EM     VARCHAR(1);

-- The bank API of an account with online registration: credentials, environment ("H": homologation)
-- and the TLS client certificate and key the bank gave it (PEM files on the server).
ALTER TABLE BANCOS
    ADD CLIENT_ID        VARCHAR(200),
    ADD CLIENT_SECRET    VARCHAR(500),
    ADD CLIENT_USER      VARCHAR(200),
    ADD SCOPE            VARCHAR(500),
    ADD TIPO_AMBIENTE    CHAR(1),
    ADD VARIACAO_CARTEIRA VARCHAR(10),
    ADD SSL_LIB          SMALLINT,
    ADD SSL_TYPE         SMALLINT,
    ADD CRYPT_LIB        SMALLINT,
    ADD HTTP_LIB         SMALLINT,
    ADD XML_SIGN_LIB     SMALLINT,
    ADD ARQUIVO_CRT      VARCHAR(500),
    ADD ARQUIVO_KEY      VARCHAR(500);

-- What the bank answered a registration, on the receivable.
ALTER TABLE CONTASRECEBER
    ADD TXID             VARCHAR(100),
    ADD EMV              VARCHAR(1000),
    ADD URL_BOLETO       VARCHAR(500);

-- The installation's mail template of the slips (row 1) and the company's phone it signs with.
ALTER TABLE EMPRESAS
    ADD FONE1            VARCHAR(20);
CREATE TABLE CONFIG_EMAILS_CREC (
    NRO              SMALLINT NOT NULL,
    BOLETO           BLOB SUB_TYPE TEXT,
    CONSTRAINT PK_CONFIG_EMAILS_CREC PRIMARY KEY (NRO)
);

-- Remittances of a receivable, one row per attempt; "ONLINE" for a registration through the bank API.
CREATE TABLE CONTASRECEBER_REM (
    NROLANCTO        INTEGER NOT NULL,
    NROREM           INTEGER NOT NULL,
    ARQUIVO          VARCHAR(200),
    NROBANCO         SMALLINT,
    NROINST          INTEGER,
    LOG_ENVIO        BLOB SUB_TYPE TEXT,
    CONSTRAINT PK_CONTASRECEBER_REM PRIMARY KEY (NROLANCTO, NROREM)
);

-- The receivables of a sale as they stood when its invoice was cancelled (installation profile).
CREATE TABLE CONTASRECEBER_CANCEL (
    NROLANCTO        INTEGER NOT NULL,
    NROVENDA         INTEGER,
    CODCLIENTE       INTEGER,
    DATAHORA         TIMESTAMP NOT NULL,
    CODUSUARIO       SMALLINT,
    CODEMPRESA       SMALLINT,
    NRODOCUMENTO     INTEGER,
    NROSERIE         VARCHAR(5),
    NROPARC          SMALLINT,
    DATAEMISSAO      DATE,
    DATAVENCTO       DATE,
    VALOR            NUMERIC(15,4),
    CODPORTADOR      SMALLINT,
    CODVENDEDOR      INTEGER,
    CODBANCO         SMALLINT,
    NOSSONUMERO      VARCHAR(30),
    CODCIDADE        INTEGER,                -- the customer's city
    CONSTRAINT PK_CONTASRECEBER_CANCEL PRIMARY KEY (NROLANCTO, DATAHORA)
);

ALTER TABLE CONFIG
    ADD OBSBOLETO        VARCHAR(500),
    ADD NOME             VARCHAR(60),
    ADD CNPJ             VARCHAR(18);

ALTER TABLE EMPRESAS
    ADD EMAIL            VARCHAR(100),
    ADD LOGOTIPOSIS      VARCHAR(255);       -- path of the logo printed on the slips

ALTER TABLE CLIENTES
    ADD IE               VARCHAR(20),
    ADD ENDERECOCOB      VARCHAR(60),       -- billing address: when set it replaces the address
    ADD NUMEROCOB        VARCHAR(10),
    ADD COMPLEMENTOCOB   VARCHAR(60),
    ADD CAIXAPOSTALCOB   VARCHAR(10),
    ADD CODBAIRROCOB     INTEGER,
    ADD CODCIDADECOB     INTEGER,
    ADD CEPCOB           VARCHAR(9),
    ADD CEP              VARCHAR(9),
    ADD CAIXAPOSTAL      VARCHAR(10),
    ADD PROTESTAR        CHAR(1),
    ADD NEGATIVAR        CHAR(1),
    ADD INSTRUCOES_BOLETO VARCHAR(500),
    ADD COBRARJUROSMULTA CHAR(1);

ALTER TABLE CLIENTES_CONTATOS
    ADD CONT_FIN         CHAR(1);            -- "T": financial contact

-- The customer's protest flag per bank account.
CREATE TABLE CLI_PROTESTAR_NEGATIVAR (
    CODCLIENTE       INTEGER NOT NULL,
    CODBANCO         SMALLINT NOT NULL,
    PROTESTAR        CHAR(1),
    NEGATIVAR        CHAR(1),
    CONSTRAINT PK_CLI_PROTESTAR_NEGATIVAR PRIMARY KEY (CODCLIENTE, CODBANCO)
);

-- One row: its lock serializes the nosso-número allocation.
CREATE TABLE CONTROLE_BANCOS (
    CODIGO           SMALLINT NOT NULL,
    CONSTRAINT PK_CONTROLE_BANCOS PRIMARY KEY (CODIGO)
);

-- Installation data: payer CNPJ roots listed for a profile ("PerfilDocumentoSemParcela").
CREATE TABLE PERFIS_CNPJ_RAIZ (
    PERFIL           VARCHAR(80) NOT NULL,
    RAIZ             VARCHAR(18) NOT NULL,
    CONSTRAINT PK_PERFIS_CNPJ_RAIZ PRIMARY KEY (PERFIL, RAIZ)
);

-- The company's certificate and environment for the SEFAZ calls, and the cities' IBGE codes.
ALTER TABLE EMPRESAS
    ADD TIPOPRODHOMO     CHAR(1),            -- "H": homologation environment
    ADD CERTIFICADO      VARCHAR(60),        -- serial number in a certificate store
    ADD CERTIFICADO_ARQ  VARCHAR(255),       -- the company's PFX file
    ADD SENHAPIN         VARCHAR(200);       -- its password, scrambled

ALTER TABLE CIDADES
    ADD CODIBGE          INTEGER;            -- the municipality's IBGE code

-- The invoice road: the sale's NF-e state, the company's invoice settings, batch numbers and the
-- integration history of the sale's keys.
ALTER TABLE VENDAS
    ADD NROPROTOCOLO_NFE VARCHAR(20),
    ADD DIGVAL           VARCHAR(40),
    ADD COD_STATUS_NFE   VARCHAR(5),         -- SEFAZ status code; "100": authorised
    ADD STATUS_NFE       VARCHAR(100),
    ADD NRORECIBO_NFE    VARCHAR(20),
    ADD NROLOTE_NFE      INTEGER,
    ADD VERSAO_DANFE     VARCHAR(20),
    ADD NROTENTATIVAS    INTEGER,
    ADD DATATENTATIVAS   TIMESTAMP,
    ADD DATASAIDANF      DATE,
    ADD HORASAIDANF      TIME,
    ADD NROPROTOCOLOCANC_NFE VARCHAR(20),
    ADD DATACANCELAMENTO DATE,
    ADD HORACANCELAMENTO TIME,
    ADD USUARIO_CANC     VARCHAR(60),
    ADD NROVENDA_DEVOL   INTEGER;

ALTER TABLE EMPRESAS
    ADD FANTASIA         VARCHAR(60),
    ADD IE               VARCHAR(20),
    ADD COMPLEMENTO      VARCHAR(60),
    ADD IDCSC            VARCHAR(10),
    ADD CSC              VARCHAR(60),        -- NFC-e security code
    ADD TIPOIMP_NFCE     SMALLINT,
    ADD SITE             VARCHAR(100),
    ADD RASTREABILIDADE_DANFE CHAR(1),
    ADD EMAIL_NFEXML     VARCHAR(200),       -- copy addresses of the invoice mail
    ADD PROXY_EMNFE      VARCHAR(100),
    ADD PROXYPORTA_EMNFE VARCHAR(10),
    ADD PROXYUSUARIO_EMNFE VARCHAR(60),
    ADD PROXYSENHA_EMNFE VARCHAR(200);

ALTER TABLE CLIENTES
    ADD EMAIL_NFE        VARCHAR(200);

ALTER TABLE VENDAS_PRODS
    ADD NROITEM_DANFE    INTEGER;            -- the item's number on the invoice

ALTER TABLE CONFIG
    ADD FUSOHORARIO      VARCHAR(60),
    ADD FUSOHORARIO_NFCE VARCHAR(60),
    ADD FUSOHORARIO_CANC VARCHAR(60),
    ADD NROTENTATIVAS    INTEGER,            -- invoice sends allowed before a pause
    ADD TEMPOTENTATIVAS  TIME;               -- length of that pause

-- Next invoice batch and event batch per company.
CREATE TABLE PROX_LOTE_NFE (
    CODEMPRESA       SMALLINT NOT NULL,
    NROLOTE          INTEGER,
    NROLOTE_EVEN     INTEGER,
    CONSTRAINT PK_PROX_LOTE_NFE PRIMARY KEY (CODEMPRESA)
);

-- Every key a sale has held, so a duplicate rejection can be traced back to the same sale.
CREATE SEQUENCE GEN_Z_VENDAS;
CREATE TABLE Z_VENDAS (
    NROINT           INTEGER NOT NULL,
    NROVENDA         INTEGER,
    CHAVEACESSO      VARCHAR(44),
    DATAINT          DATE,
    CONSTRAINT PK_Z_VENDAS PRIMARY KEY (NROINT)
);
-- A rejected note's earlier keys are looked up by its sale.
CREATE INDEX IX_Z_VENDAS_NROVENDA ON Z_VENDAS (NROVENDA);
SET TERM ^ ;
CREATE TRIGGER VENDAS_Z_CHAVE FOR VENDAS AFTER INSERT OR UPDATE AS
BEGIN
  IF (NEW.CHAVEACESSO IS NOT NULL AND NEW.CHAVEACESSO <> '' AND
      (INSERTING OR OLD.CHAVEACESSO IS DISTINCT FROM NEW.CHAVEACESSO)) THEN
    INSERT INTO Z_VENDAS (NROINT, NROVENDA, CHAVEACESSO, DATAINT)
    VALUES (NEXT VALUE FOR GEN_Z_VENDAS, NEW.NROVENDA, NEW.CHAVEACESSO, CURRENT_DATE);
END^
SET TERM ; ^

-- The invoice's other parties: the company's pickup place, the customer's delivery place, the
-- readers allowed to fetch its XML, and whether the supplier signs as technical responsible.
ALTER TABLE EMPRESAS
    ADD ENDERECORETIRADA VARCHAR(60),        -- empty: goods leave from the company's own address
    ADD NUMERORETIRADA   VARCHAR(10),
    ADD COMPLEMENTORETIRADA VARCHAR(60),
    ADD BAIRRORETIRADA   VARCHAR(60),
    ADD CODCIDADERETIRADA INTEGER,
    ADD CEPRETIRADA      VARCHAR(10),
    ADD CNPJCONT         VARCHAR(18),        -- the accountant's office
    ADD CPFSIGNT         VARCHAR(14),        -- the signatory
    ADD ENV_INFRESPTEC   CHAR(1),
    ADD ENV_HASH_INFRESPTEC CHAR(1);

ALTER TABLE CLIENTES
    ADD ENDERECOENTREGA  VARCHAR(60),        -- empty: delivered at the customer's address
    ADD NUMEROENT        VARCHAR(10),
    ADD COMPLEMENTOENTREGA VARCHAR(60),
    ADD BAIRROENTREGA    VARCHAR(60),
    ADD CODCIDADEENTREGA INTEGER,
    ADD CEPENTREGA       VARCHAR(10);

CREATE TABLE CNPJ_XML (
    CODEMPRESA       SMALLINT NOT NULL,
    CNPJ             VARCHAR(18) NOT NULL,
    CONSTRAINT PK_CNPJ_XML PRIMARY KEY (CODEMPRESA, CNPJ)
);

-- A fiscal-printer coupon the note refers to (TIPO 5).
ALTER TABLE VENDAS_NFREF
    ADD ECFMODELO        VARCHAR(2),         -- "2B", "2C" or "2D"
    ADD ECFNRO           VARCHAR(3),
    ADD ECFCOO           VARCHAR(6);

-- An item's import declaration and addition, its import taxes and the fuel's temperature and CIDE.
ALTER TABLE VENDAS_PRODS
    ADD NRODOC_IMPORT    VARCHAR(15),
    ADD DATAREGIS_DI     DATE,
    ADD LOCAL_DESEMB     VARCHAR(60),
    ADD UF_DESEMB        CHAR(2),
    ADD DATA_DESEMB_ADU  DATE,
    ADD CODEXPORTADOR    VARCHAR(60),
    ADD NRO_ADICAO       INTEGER,
    ADD NRO_SEQ_ADICAO   INTEGER,
    ADD CODFABRICANTE    VARCHAR(60),
    ADD VALDESCONTO_ADICAO NUMERIC(15,2),
    ADD NRO_DRAWBACK     VARCHAR(20),
    ADD BASE_II          NUMERIC(15,4),
    ADD VALDESPESAS_ADU  NUMERIC(15,4),
    ADD VALIMP_IMPORT    NUMERIC(15,4),
    ADD VAL_IOF          NUMERIC(15,4),
    ADD QTEMP            NUMERIC(15,4),      -- fuel billed at ambient temperature
    ADD QBCPROD          NUMERIC(15,4),      -- CIDE base quantity
    ADD VCIDE            NUMERIC(15,2);

-- The product's internal code and the customer's own name for it, both printed on its invoices.
ALTER TABLE PRODUTOS
    ADD CODINTERNO       VARCHAR(60);
CREATE TABLE CLIENTES_DESCRICAOPRODS (
    CODCLIENTE       INTEGER NOT NULL,
    CODPRODUTO       INTEGER NOT NULL,
    DESCRICAO        VARCHAR(120),
    CONSTRAINT PK_CLIENTES_DESCRICAOPRODS PRIMARY KEY (CODCLIENTE, CODPRODUTO)
);

-- What the note's additional texts print: the medicine licence, the rural tax of a producer's note,
-- the court order that excludes ICMS from the PIS/COFINS base, the customer's second phone, the
-- salesperson's city and re-dispatch plate, the re-dispatch carrier, a confirmed manifest, the
-- position of an order in its manifest, natures that return IPI.
ALTER TABLE EMPRESAS
    ADD LICENCA_MEDICAMENTO VARCHAR(30),
    ADD PERCFUNRURAL     NUMERIC(15,4),
    ADD NROPROCESSO      VARCHAR(30),
    ADD DATAPROCESSO     DATE,
    ADD EXIB_MENS_CREDSN CHAR(1),            -- "T": the Simples credit in each item's text
    ADD ENV_CBENEF       CHAR(1);            -- "T": the items' tax-benefit codes on the note
ALTER TABLE CLIENTES
    ADD FONE2            VARCHAR(20);
ALTER TABLE VENDEDORES
    ADD CODCIDADE        INTEGER,
    ADD PLACAREDESPACHO  VARCHAR(10);
ALTER TABLE VENDAS
    ADD CODTRANSP_REDESP INTEGER,
    ADD MANIFCONFIRMADO  CHAR(1);
ALTER TABLE ROMANEIO_PED_DST
    ADD LOCALIZACAO      VARCHAR(60);
ALTER TABLE TIPOOPERACAO
    ADD ENV_VALIPIDEVOL  CHAR(1);            -- "T": the IPI of the goods returned

-- What the note's items carry: the serial numbers sold, a product's hazardous-goods identification,
-- a product sold without a GTIN, the item's own note.
CREATE TABLE VENDAS_SERIES (
    NROVENDA         INTEGER NOT NULL,
    NROITEM          INTEGER NOT NULL,
    NROSERIE         VARCHAR(60) NOT NULL,
    CONSTRAINT PK_VENDAS_SERIES PRIMARY KEY (NROVENDA, NROITEM, NROSERIE)
);
CREATE TABLE PROD_EMERGENCIA (
    CODPRODUTO       INTEGER NOT NULL,
    NROONU           INTEGER,                -- UN number
    NROCLASSE        VARCHAR(10),            -- hazard class
    NOME_APROP       VARCHAR(120),           -- proper shipping name
    GRUPO_EMB        VARCHAR(10),            -- packing group
    CONSTRAINT PK_PROD_EMERGENCIA PRIMARY KEY (CODPRODUTO)
);
ALTER TABLE PRODUTOS
    ADD SEM_GTIN         CHAR(1);            -- "T": no GTIN on its invoices
ALTER TABLE VENDAS_PRODS
    ADD OBS_PRODUTO      VARCHAR(500),
    ADD VALIPI_DEVOL     NUMERIC(15,2),      -- IPI handed back by a return of goods
    ADD PERCIPI_DEVOL    NUMERIC(15,2);      -- and the share of the goods returned
-- The unit codes and the name each is kept under in stock (the unit the invoice prints).
CREATE TABLE UNIDADES (
    UN               VARCHAR(6) NOT NULL,
    DESCRICAO        VARCHAR(40),
    UNID_INV         VARCHAR(6),
    CONSTRAINT PK_UNIDADES PRIMARY KEY (UN)
);

-- Medicine lots and what the note says of a medicine: its ANVISA registration ("ISENTO" with the
-- reason when exempt) and its maximum consumer price.
CREATE TABLE LOTE_MEDICAMENTOS (
    NROLOTE_MED      VARCHAR(30) NOT NULL,
    CODPRODUTO       INTEGER NOT NULL,
    DATAFAB          DATE,
    DATAVALIDADE     DATE,
    CONSTRAINT PK_LOTE_MEDICAMENTOS PRIMARY KEY (NROLOTE_MED, CODPRODUTO)
);
ALTER TABLE PRODUTOS
    ADD CPRODANVISA      VARCHAR(13),
    ADD XMOTIVOISENCAO   VARCHAR(255),
    ADD VPMC             NUMERIC(15,2);

-- The note's assembly options: the marketplace the sale went through (by the nature's setting, else
-- the customer's: 0 without, 1 with an intermediary), the export's place of embarkation and of exit,
-- the payment's institution, the card transactions of the sale, and the brands items are ordered by.
CREATE TABLE INTERMEDIADORES (
    CODINTERMEDIADOR INTEGER NOT NULL,
    CNPJ             VARCHAR(18),
    DESCRICAO        VARCHAR(60),            -- the seller's identification at the intermediary
    CONSTRAINT PK_INTERMEDIADORES PRIMARY KEY (CODINTERMEDIADOR)
);
ALTER TABLE NATOPERACAO
    ADD OPER_INTERMEDIADOR SMALLINT;
ALTER TABLE CLIENTES
    ADD OPER_INTERMEDIADOR SMALLINT;
ALTER TABLE VENDAS
    ADD CODINTERMEDIADOR INTEGER,
    ADD LOCALEMBARQUE    VARCHAR(60),
    ADD UFEMBARQUE       CHAR(2),
    ADD LOCALEXPORT      VARCHAR(60),        -- place of exit from the country, when not the embarkation
    ADD UFSAIDA          CHAR(2),
    ADD CNPJ_PAGAMENTO   VARCHAR(18);        -- the payment institution; empty: the bearer's
ALTER TABLE PORTADORES
    ADD CNPJ_PAGTO       VARCHAR(18);
-- The countries of the addresses (the central bank's codes, as the note writes them); a city
-- without one is in Brazil.
CREATE TABLE PAISES (
    CODPAIS          SMALLINT NOT NULL,      -- 1058 Brazil
    NOME             VARCHAR(60),
    CONSTRAINT PK_PAISES PRIMARY KEY (CODPAIS)
);
-- A card transaction of the sale through the payment terminal (SITUACAO 2: approved).
CREATE TABLE TEF (
    NROTEF           INTEGER NOT NULL,
    NROVENDA         INTEGER NOT NULL,
    CODPORTADOR      INTEGER,
    SITUACAO         SMALLINT,
    TPINTEGRA        SMALLINT,               -- 1 integrated with the terminal, else not
    CNPJ             VARCHAR(18),            -- the card acquirer
    TBAND            VARCHAR(30),            -- the brand's name ("VISA", "MASTERCARD", ...)
    CAUT             VARCHAR(20),            -- the authorisation code
    CONSTRAINT PK_TEF PRIMARY KEY (NROTEF)
);
CREATE TABLE MARCAS (
    CODMARCA         INTEGER NOT NULL,
    DESCRICAO        VARCHAR(60),
    CONSTRAINT PK_MARCAS PRIMARY KEY (CODMARCA)
);

-- ===================================================================
-- Visits and surveys of sellers and supervisors (the check-performance report)
-- ===================================================================

-- A supervisor's survey at a customer; SUPERVISAO "T" on the other surveys: made during supervision.
CREATE TABLE PESQUISAS_SUPERVISOR (
    NROPESQUISA      INTEGER NOT NULL,
    CODCLIENTE       INTEGER,
    CODVENDEDOR      INTEGER,            -- the person who made the survey
    DATA             DATE,
    HORA             TIME,
    CONSTRAINT PK_PESQUISAS_SUPERVISOR PRIMARY KEY (NROPESQUISA)
);
CREATE INDEX IDX_PESQ_SUPERVISOR_DATA ON PESQUISAS_SUPERVISOR (DATA);

CREATE TABLE PERGUNTAS_SUPERVISOR (
    CODPERGUNTA      INTEGER NOT NULL,
    DESCRICAO        VARCHAR(50),
    CONSTRAINT PK_PERGUNTAS_SUPERVISOR PRIMARY KEY (CODPERGUNTA)
);

CREATE TABLE PESQUISAS_SUPERVISOR_ITENS (
    NROPESQUISA      INTEGER NOT NULL,
    CODPERGUNTA      INTEGER NOT NULL,
    RESPOSTA         CHAR(1),            -- "T": yes
    CONSTRAINT PK_PESQUISAS_SUPERVISOR_ITENS PRIMARY KEY (NROPESQUISA, CODPERGUNTA)
);

-- Merchandising questions and their answer texts.
CREATE TABLE MERCHANDISING (
    CODMERCHAN       INTEGER NOT NULL,
    DESCRICAO        VARCHAR(50),
    CONSTRAINT PK_MERCHANDISING PRIMARY KEY (CODMERCHAN)
);

CREATE TABLE PESQUISAS_MERCHAN (
    NROPESQUISA      INTEGER NOT NULL,
    CODCLIENTE       INTEGER,
    CODVENDEDOR      INTEGER,
    DATA             DATE,
    SUPERVISAO       CHAR(1),
    CONSTRAINT PK_PESQUISAS_MERCHAN PRIMARY KEY (NROPESQUISA)
);

CREATE TABLE PESQUISAS_MERCHAN_ITENS (
    NROPESQUISA      INTEGER NOT NULL,
    CODPERGUNTA      INTEGER NOT NULL,   -- MERCHANDISING row of the question
    CODRESPOSTA      INTEGER,            -- MERCHANDISING row of the answer
    CONSTRAINT PK_PESQUISAS_MERCHAN_ITENS PRIMARY KEY (NROPESQUISA, CODPERGUNTA)
);

-- Product subgroups found at a customer.
CREATE TABLE DISTRIBUICAO (
    NRODISTRIBUICAO  INTEGER NOT NULL,
    CODCLIENTE       INTEGER,
    CODVENDEDOR      INTEGER,
    DATA             DATE,
    SUPERVISAO       CHAR(1),
    CONSTRAINT PK_DISTRIBUICAO PRIMARY KEY (NRODISTRIBUICAO)
);

CREATE TABLE DISTRIBUICAO_ITENS (
    NRODISTRIBUICAO  INTEGER NOT NULL,
    CODGRUPO         INTEGER NOT NULL,
    CODSUBGRUPO      INTEGER NOT NULL,
    CONSTRAINT PK_DISTRIBUICAO_ITENS PRIMARY KEY (NRODISTRIBUICAO, CODGRUPO, CODSUBGRUPO)
);

-- A device's visit to a customer, with the seller's note.
CREATE TABLE VISITAS_ANDROID (
    CODVENDEDOR      INTEGER NOT NULL,
    CODCLIENTE       INTEGER NOT NULL,
    DATA             DATE NOT NULL,
    OBS              VARCHAR(1000)
);

ALTER TABLE SUBGRUPOS
    ADD SITUACAO         CHAR(1);            -- "A": active

-- ===================================================================
-- Warehouse conference: the login's and the reading pair's reads as procedures, so
-- that a call prepares short calls of them instead of compiling the statements anew
-- each time (nothing prepared outlives a call; an attachment compiles a procedure once
-- and holds it: an ALTER of one from another program fails as in use until the host
-- lets the installation go). They only read and lock: a procedure's writes would keep
-- the triggers the table had when the attachment compiled it, so the writes stay
-- statements of the call. None calls another, so that each is held only by the
-- attachments that called it; a call that needs several reads them in one statement.
-- Each reads what the service's statements read, row for row, locks included; the
-- service judges what they give. CREATE OR ALTER: the system's own, which erp-db-upgrade
-- brings to this form where a database has another (the desktop's procedures that this
-- file lists are CREATE PROCEDURE, made only where missing).
-- ===================================================================

SET TERM ^ ;
-- The user of a login with each of its modules (null when it has none).
CREATE OR ALTER PROCEDURE CONF_USUARIO (PLOGIN VARCHAR(30))
RETURNS (CODUSUARIO SMALLINT, SENHA VARCHAR(100), MODULO VARCHAR(60), TIPO CHAR(1))
AS
BEGIN
    FOR SELECT U.CODUSUARIO, U.SENHA, M.MODULO, M.TIPO FROM USUARIOS U
        LEFT JOIN USUMODULOS UM ON UM.CODUSUARIO = U.CODUSUARIO
        LEFT JOIN MODULOS M ON M.CODMODULO = UM.CODMODULO
        WHERE U.LOGIN = :PLOGIN
        INTO :CODUSUARIO, :SENHA, :MODULO, :TIPO
    DO SUSPEND;
END^

-- The orders of a romaneio (PTIPO 2) or load lot (3), counted by conference lot ("+ 0": sorted,
-- not by walking the whole index of the orders' lots), with each lot's state and its cut's.
CREATE OR ALTER PROCEDURE CONF_LISTA_PEDIDOS (PTIPO INTEGER, PNRO INTEGER)
RETURNS (NROLOTECONF INTEGER, SITUACAO CHAR(1), SITCORTE CHAR(1))
AS
BEGIN
    IF (PTIPO = 2) THEN
        FOR SELECT X.NROLOTECONF, C.SITUACAO, CP.SITUACAO
            FROM (SELECT P.NROLOTECONF + 0 AS NROLOTECONF FROM PEDIDOS P
                  JOIN ROMANEIO_PED_DST R ON R.NROPEDIDO = P.NROPEDIDO WHERE R.NROROMANEIO = :PNRO GROUP BY 1) X
            LEFT JOIN CONFERENCIAS C ON C.NROLOTE = X.NROLOTECONF
            LEFT JOIN CORTEPED CP ON CP.NROCORTE = C.NROCORTE
            INTO :NROLOTECONF, :SITUACAO, :SITCORTE
        DO SUSPEND;
    ELSE IF (PTIPO = 3) THEN
        FOR SELECT X.NROLOTECONF, C.SITUACAO, CP.SITUACAO
            FROM (SELECT P.NROLOTECONF + 0 AS NROLOTECONF FROM PEDIDOS P WHERE P.NROLOTECARGA = :PNRO GROUP BY 1) X
            LEFT JOIN CONFERENCIAS C ON C.NROLOTE = X.NROLOTECONF
            LEFT JOIN CORTEPED CP ON CP.NROCORTE = C.NROCORTE
            INTO :NROLOTECONF, :SITUACAO, :SITCORTE
        DO SUSPEND;
END^

-- The product of the code, when there is one: a plain read of the table costs a reading's
-- statement more to compile than this call.
CREATE OR ALTER PROCEDURE CONF_PRODUTO (PCOD INTEGER)
RETURNS (CODPRODUTO INTEGER)
AS
BEGIN
    FOR SELECT CODPRODUTO FROM PRODUTOS WHERE CODPRODUTO = :PCOD
        INTO :CODPRODUTO
    DO SUSPEND;
END^

-- The orders of a lot that hold the product in an order item or an exchange item, with their
-- state: by code (PCOD) or, without one, every product whose manufacturer's bar code or one of
-- whose unit bar codes is PCB. Per product, by order number, its conferred or partly conferred
-- orders ("C", "P": a reading reopens them) and its first other one, which says the product is in
-- the lot: a lot holds many orders, and the service needs no more of them. An order is looked into
-- for the product only while it can still be one of those.
CREATE OR ALTER PROCEDURE CONF_LEITURA_PEDIDOS (PLOTE INTEGER, PCOD INTEGER, PCB VARCHAR(255))
RETURNS (CODPRODUTO INTEGER, NROPEDIDO INTEGER, SITCONFERENCIA CHAR(1))
AS
DECLARE ABERTO INTEGER;  -- the product whose first other order is given
DECLARE CONFERIDO SMALLINT;
BEGIN
    ABERTO = NULL;
    IF (PCOD IS NOT NULL) THEN
    BEGIN
        CODPRODUTO = PCOD;
        FOR SELECT P.NROPEDIDO, P.SITCONFERENCIA FROM PEDIDOS P WHERE P.NROLOTECONF = :PLOTE
            ORDER BY P.NROLOTECONF, P.NROPEDIDO
            INTO :NROPEDIDO, :SITCONFERENCIA
        DO
        BEGIN
            CONFERIDO = IIF(SITCONFERENCIA IN ('C', 'P'), 1, 0);
            IF (CONFERIDO = 1 OR ABERTO IS NULL) THEN
                IF (EXISTS (SELECT 1 FROM PED_PRODS I WHERE I.NROPEDIDO = :NROPEDIDO AND I.CODPRODUTO = :PCOD)
                    OR EXISTS (SELECT 1 FROM TROCAS T WHERE T.NROPEDIDO = :NROPEDIDO AND T.CODPRODUTO = :PCOD)) THEN
                BEGIN
                    IF (CONFERIDO = 0) THEN ABERTO = CODPRODUTO;
                    SUSPEND;
                END
        END
    END
    ELSE
        FOR SELECT CODPRODUTO FROM PRODUTOS WHERE CODBARRASFAB = :PCB
            UNION SELECT CODPRODUTO FROM PRODUTOS_UNCONV WHERE CODBARRAS = :PCB
            ORDER BY 1
            INTO :CODPRODUTO
        DO
            FOR SELECT P.NROPEDIDO, P.SITCONFERENCIA FROM PEDIDOS P WHERE P.NROLOTECONF = :PLOTE
                ORDER BY P.NROLOTECONF, P.NROPEDIDO
                INTO :NROPEDIDO, :SITCONFERENCIA
            DO
            BEGIN
                CONFERIDO = IIF(SITCONFERENCIA IN ('C', 'P'), 1, 0);
                IF (CONFERIDO = 1 OR ABERTO IS DISTINCT FROM CODPRODUTO) THEN
                    IF (EXISTS (SELECT 1 FROM PED_PRODS I WHERE I.NROPEDIDO = :NROPEDIDO AND I.CODPRODUTO = :CODPRODUTO)
                        OR EXISTS (SELECT 1 FROM TROCAS T WHERE T.NROPEDIDO = :NROPEDIDO AND T.CODPRODUTO = :CODPRODUTO))
                    THEN
                    BEGIN
                        IF (CONFERIDO = 0) THEN ABERTO = CODPRODUTO;
                        SUSPEND;
                    END
            END
END^

-- The units with bar code PCB: each unit's product and factor, and the factor of its product's
-- default unit (TEMPADRAO null when the product has no such unit).
CREATE OR ALTER PROCEDURE CONF_FATOR_CODBARRAS (PCB VARCHAR(60))
RETURNS (CODPRODUTO INTEGER, FATOR NUMERIC(15,4), FATORPADRAO NUMERIC(15,4), TEMPADRAO INTEGER)
AS
BEGIN
    FOR SELECT U.CODPRODUTO, U.FATOR, PU.FATOR, PU.CODPRODUTO FROM PRODUTOS_UNCONV U
        LEFT JOIN PRODUTOS P ON P.CODPRODUTO = U.CODPRODUTO
        LEFT JOIN PRODUTOS_UNCONV PU ON PU.CODPRODUTO = P.CODPRODUTO AND PU.UN = P.UN
        WHERE U.CODBARRAS = :PCB
        INTO :CODPRODUTO, :FATOR, :FATORPADRAO, :TEMPADRAO
    DO SUSPEND;
END^

-- Every stored reading of the number in the lot, in the order stored, locked: one is the reading,
-- more are a pair stored twice.
CREATE OR ALTER PROCEDURE CONF_LEITURA_TRAVADA (PLOTE INTEGER, PID INTEGER)
RETURNS (NROLEITURA INTEGER, STATUS INTEGER, RESULTADOCONF VARCHAR(120), CODPRODUTO_RESULTADO INTEGER,
    CODBARRAS VARCHAR(60), CODPRODUTO INTEGER, QTDE NUMERIC(15,4), CODUSUARIO SMALLINT)
AS
BEGIN
    FOR SELECT NROLEITURA, STATUS, RESULTADOCONF, CODPRODUTO_RESULTADO, CODBARRAS, CODPRODUTO, QTDE, CODUSUARIO
        FROM CONFERENCIASLEITURA WHERE NROLOTE = :PLOTE AND IDLEITURA = :PID ORDER BY NROLEITURA WITH LOCK
        INTO :NROLEITURA, :STATUS, :RESULTADOCONF, :CODPRODUTO_RESULTADO, :CODBARRAS, :CODPRODUTO, :QTDE,
            :CODUSUARIO
    DO SUSPEND;
END^

-- The lot's rows of a product a processed reading fills, after the lock on the first of them:
-- the lot's lowest order with the product, its lowest item of it ("+ 0": walking the whole item
-- key in order would be dearer; the orders are walked in number order on the index of both).
-- Then, through the orders' index of their lot as outer joins of each order, each order item
-- with the factor of its unit and each exchange item (NROTROCA) of the product, k x t rows for
-- an order with k items and t exchange items of it; last a row with neither, with the factor of
-- the product's own unit.
CREATE OR ALTER PROCEDURE CONF_LINHAS_LEITURA (PLOTE INTEGER, PCOD INTEGER)
RETURNS (NROPEDIDO INTEGER, NROITEM INTEGER, QTDE NUMERIC(15,4), QTDELIDA NUMERIC(15,4), CONFERIDO CHAR(1),
    FATOR NUMERIC(15,4), NROTROCA INTEGER)
AS
BEGIN
    FOR SELECT FIRST 1 I.NROITEM FROM PED_PRODS I WHERE I.CODPRODUTO = :PCOD AND I.NROPEDIDO =
            (SELECT FIRST 1 P.NROPEDIDO FROM PEDIDOS P WHERE P.NROLOTECONF = :PLOTE AND EXISTS
                (SELECT 1 FROM PED_PRODS X WHERE X.NROPEDIDO = P.NROPEDIDO AND X.CODPRODUTO = :PCOD)
             ORDER BY P.NROLOTECONF, P.NROPEDIDO)
        ORDER BY I.NROITEM + 0 WITH LOCK
        INTO :NROITEM
    DO NROITEM = NULL;
    FOR SELECT I.NROPEDIDO, I.NROITEM, I.QTDE, I.QTDELIDA, I.CONFERIDO, FI.FATOR, T.NROTROCA
        FROM PEDIDOS P
        LEFT JOIN PED_PRODS I ON I.NROPEDIDO = P.NROPEDIDO AND I.CODPRODUTO = :PCOD
        LEFT JOIN PRODUTOS_UNCONV FI ON FI.CODPRODUTO = I.CODPRODUTO AND FI.UN = I.UN
        LEFT JOIN TROCAS T ON T.NROPEDIDO = P.NROPEDIDO AND T.CODPRODUTO = :PCOD
        WHERE P.NROLOTECONF = :PLOTE AND (I.NROPEDIDO IS NOT NULL OR T.NROTROCA IS NOT NULL)
        INTO :NROPEDIDO, :NROITEM, :QTDE, :QTDELIDA, :CONFERIDO, :FATOR, :NROTROCA
    DO SUSPEND;
    NROPEDIDO = NULL;
    NROITEM = NULL;
    QTDE = NULL;
    QTDELIDA = NULL;
    CONFERIDO = NULL;
    NROTROCA = NULL;
    FOR SELECT FP.FATOR FROM PRODUTOS PR
        LEFT JOIN PRODUTOS_UNCONV FP ON FP.CODPRODUTO = PR.CODPRODUTO AND FP.UN = PR.UN
        WHERE PR.CODPRODUTO = :PCOD
        INTO :FATOR
    DO SUSPEND;
END^

-- The rows CONF_LINHAS_LEITURA gives, after the same lock, less the order items that a reading of
-- PQTDE (in the product's default unit) leaves as they are: an item with nothing read and the
-- mark of nothing read ("T" for no quantity, else "F") is left out once the items kept with
-- nothing read take more than PQTDE. Order items come as rows without NROTROCA and exchange items
-- as rows with NROTROCA alone. The first item left out, by order and item, comes as a row with
-- OMITIDA 1: a reading that still has some quantity when it gets there reads them all. A lot holds
-- many orders, and a reading fills the first few.
CREATE OR ALTER PROCEDURE CONF_LINHAS_PARA_LEITURA (PLOTE INTEGER, PCOD INTEGER, PQTDE DOUBLE PRECISION)
RETURNS (NROPEDIDO INTEGER, NROITEM INTEGER, QTDE NUMERIC(15,4), QTDELIDA NUMERIC(15,4), CONFERIDO CHAR(1),
    FATOR NUMERIC(15,4), NROTROCA INTEGER, OMITIDA SMALLINT)
AS
DECLARE PEDIDO INTEGER;
DECLARE UN VARCHAR(6);
DECLARE UNLIDA VARCHAR(6);  -- the unit whose factor FATORLIDO is
DECLARE FATORLIDO NUMERIC(15,4);
DECLARE LIDO SMALLINT;
DECLARE FATORPROD NUMERIC(15,4);
DECLARE TEMPROD SMALLINT;
DECLARE INTOCADO SMALLINT;
DECLARE CABE DOUBLE PRECISION;  -- what the items kept with nothing read take, in the default unit
DECLARE OMITIDOPED INTEGER;
DECLARE OMITIDOITEM INTEGER;
BEGIN
    FOR SELECT FIRST 1 I.NROITEM FROM PED_PRODS I WHERE I.CODPRODUTO = :PCOD AND I.NROPEDIDO =
            (SELECT FIRST 1 P.NROPEDIDO FROM PEDIDOS P WHERE P.NROLOTECONF = :PLOTE AND EXISTS
                (SELECT 1 FROM PED_PRODS X WHERE X.NROPEDIDO = P.NROPEDIDO AND X.CODPRODUTO = :PCOD)
             ORDER BY P.NROLOTECONF, P.NROPEDIDO)
        ORDER BY I.NROITEM + 0 WITH LOCK
        INTO :NROITEM
    DO NROITEM = NULL;
    TEMPROD = 0;
    FOR SELECT FP.FATOR FROM PRODUTOS PR
        LEFT JOIN PRODUTOS_UNCONV FP ON FP.CODPRODUTO = PR.CODPRODUTO AND FP.UN = PR.UN
        WHERE PR.CODPRODUTO = :PCOD
        INTO :FATORPROD
    DO TEMPROD = 1;
    LIDO = 0;
    CABE = 0;
    OMITIDA = 0;
    FOR SELECT P.NROPEDIDO FROM PEDIDOS P WHERE P.NROLOTECONF = :PLOTE ORDER BY P.NROLOTECONF, P.NROPEDIDO
        INTO :PEDIDO
    DO
    BEGIN
        NROTROCA = NULL;
        FOR SELECT I.NROITEM, I.QTDE, I.QTDELIDA, I.CONFERIDO, I.UN FROM PED_PRODS I
            WHERE I.NROPEDIDO = :PEDIDO AND I.CODPRODUTO = :PCOD
            INTO :NROITEM, :QTDE, :QTDELIDA, :CONFERIDO, :UN
        DO
        BEGIN
            NROPEDIDO = PEDIDO;
            -- The factor of the item's unit, looked up once per unit: a product's items mostly share one.
            FATOR = NULL;
            IF (UN IS NOT NULL) THEN
            BEGIN
                IF (LIDO = 0 OR UN IS DISTINCT FROM UNLIDA) THEN
                BEGIN
                    FATORLIDO = NULL;
                    SELECT FATOR FROM PRODUTOS_UNCONV WHERE CODPRODUTO = :PCOD AND UN = :UN INTO :FATORLIDO;
                    UNLIDA = UN;
                    LIDO = 1;
                END
                FATOR = FATORLIDO;
            END
            INTOCADO = IIF(COALESCE(QTDELIDA, 0) = 0 AND CONFERIDO = IIF(COALESCE(QTDE, 0) = 0, 'T', 'F'), 1, 0);
            IF (INTOCADO = 0 OR CABE <= PQTDE) THEN
            BEGIN
                IF (INTOCADO = 1 AND QTDE > 0) THEN
                    CABE = CABE + IIF(FATOR > 0 AND FATORPROD > 0, CAST(QTDE AS DOUBLE PRECISION) * FATOR / FATORPROD,
                        QTDE);
                SUSPEND;
            END
            ELSE IF (OMITIDOPED IS NULL OR (PEDIDO = OMITIDOPED AND NROITEM < OMITIDOITEM)) THEN
            BEGIN
                OMITIDOPED = PEDIDO;
                OMITIDOITEM = NROITEM;
            END
        END
        NROPEDIDO = NULL;
        NROITEM = NULL;
        QTDE = NULL;
        QTDELIDA = NULL;
        CONFERIDO = NULL;
        FATOR = NULL;
        FOR SELECT T.NROTROCA FROM TROCAS T WHERE T.NROPEDIDO = :PEDIDO AND T.CODPRODUTO = :PCOD
            INTO :NROTROCA
        DO SUSPEND;
    END
    NROTROCA = NULL;
    IF (OMITIDOPED IS NOT NULL) THEN
    BEGIN
        NROPEDIDO = OMITIDOPED;
        NROITEM = OMITIDOITEM;
        OMITIDA = 1;
        SUSPEND;
        NROPEDIDO = NULL;
        NROITEM = NULL;
        OMITIDA = 0;
    END
    IF (TEMPROD = 1) THEN
    BEGIN
        FATOR = FATORPROD;
        SUSPEND;
    END
END^
SET TERM ; ^

-- ===================================================================
-- Billing: reads that every billing makes once (or once per kind of item), as procedures, so that a call prepares a short
-- call of them instead of compiling the statements anew each time. They only read (writes stay
-- statements of the call: a procedure's writes would keep the triggers the table had when the
-- attachment compiled it); the callers judge what they give. CREATE OR ALTER, as the
-- warehouse's: erp-db-upgrade keeps them to this form.
-- ===================================================================

SET TERM ^ ;
-- What the receivables walk reads before it writes: whether the sale's account plan and cost
-- centre exist, and its orders' payment split (the split instalments; the sum settled at once).
CREATE OR ALTER PROCEDURE RECEBER_REFERENCIAS (PLANO INTEGER, CENTRO INTEGER, NROVENDA INTEGER)
RETURNS (PLANOS BIGINT, CENTROS BIGINT, DESDOBRADAS BIGINT, ENTRADA NUMERIC(18,4))
AS
BEGIN
    SELECT (SELECT COUNT(*) FROM PLANOCONTAS WHERE CODPLANOCONTA = :PLANO),
           (SELECT COUNT(*) FROM CENTRO_CUSTO WHERE CODCENTCUSTO = :CENTRO),
           S.DESDOBRADAS, S.ENTRADA
        FROM (SELECT SUM(IIF(COALESCE(D.NROPARC, 0) > 0, 1, 0)) AS DESDOBRADAS,
                     SUM(IIF(COALESCE(D.NROPARC, 0) <= 0 AND PT.BAIXACONTA = 'T', D.VALOR, NULL)) AS ENTRADA
                FROM PED_DESDOBRAMENTO D JOIN PEDIDOS P ON P.NROPEDIDO = D.NROPEDIDO
                LEFT JOIN PORTADORES PT ON PT.CODPORTADOR = D.CODPORTADOR WHERE P.NROVENDA = :NROVENDA) S
        INTO :PLANOS, :CENTROS, :DESDOBRADAS, :ENTRADA;
END^

-- The messages the fiscal rules of a sale's items give its note, each once.
CREATE OR ALTER PROCEDURE VENDA_MENSAGENS_REGRAS (NROVENDA INTEGER)
RETURNS (DESCRICAO VARCHAR(2000), TIPOOBS CHAR(1))
AS
BEGIN
    FOR SELECT DISTINCT M.DESCRICAO, O.TIPOOBS FROM VENDAS_PRODS VP
        JOIN CONFIG_OPERACOES_OBS O ON O.CODCONFIG = VP.CODCONFIGOPER
        LEFT JOIN MENSNATOPERACAO M ON M.CODMENSAGEM = O.CODMENSAGEM WHERE VP.NROVENDA = :NROVENDA
        INTO :DESCRICAO, :TIPOOBS
    DO SUSPEND;
END^

-- The fiscal operation rule of a sale's item: the first of the rules in force on HOJE whose every
-- criterion holds the item's value or the criterion's wildcard (a null reads as it), the most
-- specific first; the end customer's, taxation option's, ... criteria as the sales' calculator
-- gives them, FIN_NFE, EXIGIBILIDADE and CODCIDADE_PRESTACAO only where given (not null). The
-- rule's key and its product row's values; the caller reads the rule's row by the key.
CREATE OR ALTER PROCEDURE REGRA_FISCAL_VENDA (HOJE DATE,
    PCODEMPRESA TYPE OF COLUMN CONFIG_OPERACOES.CODEMPRESA,
    PCODTIPOOPERACAO TYPE OF COLUMN CONFIG_OPERACOES.CODTIPOOPERACAO,
    PCODPRODUTO TYPE OF COLUMN CONFIG_OPERACOES_PRODS.CODPRODUTO,
    PCODCLASSFISCAL TYPE OF COLUMN CONFIG_OPERACOES_PRODS.CODCLASSFISCAL,
    PTIPOSERVICO VARCHAR(255), PSERVICO_CODIGO VARCHAR(255), PSERVICO_CODIGO_LISTA VARCHAR(255),
    PCNAE VARCHAR(255), PCEST VARCHAR(255), PTIPOPRODUTO VARCHAR(255),
    PORIGEM TYPE OF COLUMN CONFIG_OPERACOES.ORIGEM,
    PFIN_NFE TYPE OF COLUMN CONFIG_OPERACOES.FIN_NFE,
    PEXIGIBILIDADE TYPE OF COLUMN CONFIG_OPERACOES.EXIGIBILIDADE,
    PCODCIDADE_PRESTACAO TYPE OF COLUMN CONFIG_OPERACOES.CODCIDADE_PRESTACAO,
    PCONSUM_FINAL VARCHAR(255),
    PCODREDE TYPE OF COLUMN CONFIG_OPERACOES.CODREDE,
    POPCAO_TRIBUTARIA TYPE OF COLUMN CONFIG_OPERACOES.OPCAO_TRIBUTARIA,
    PCIRCULACAO VARCHAR(255),
    PCODPAIS TYPE OF COLUMN CONFIG_OPERACOES.CODPAIS,
    PUF_DEST VARCHAR(255), PFORA_MUNICIPIO VARCHAR(255), PPRESENCACOMPRADOR VARCHAR(255),
    PPOSSUI_SUFRAMA VARCHAR(255), PORGAO_PUBLICO VARCHAR(255), PCONTRIBUINTE VARCHAR(255),
    PITEM_VINCULADO VARCHAR(255))
RETURNS (CODCONFIG TYPE OF COLUMN CONFIG_OPERACOES.CODCONFIG,
    CODPRODUTO TYPE OF COLUMN CONFIG_OPERACOES_PRODS.CODPRODUTO,
    CODCLASSFISCAL TYPE OF COLUMN CONFIG_OPERACOES_PRODS.CODCLASSFISCAL)
AS
BEGIN
    FOR SELECT FIRST 1 CO.CODCONFIG, COP.CODPRODUTO, COP.CODCLASSFISCAL FROM CONFIG_OPERACOES CO
        LEFT JOIN CONFIG_OPERACOES_PRODS COP ON COP.CODCONFIG = CO.CODCONFIG
        WHERE CO.SITUACAO = 'A' AND CO.DATAVALIDADEINI <= :HOJE AND CO.DATAVALIDADEFIN >= :HOJE
          AND (CO.CODEMPRESA = :PCODEMPRESA OR COALESCE(CO.CODEMPRESA, 0) = 0)
          AND (CO.CODTIPOOPERACAO = :PCODTIPOOPERACAO OR COALESCE(CO.CODTIPOOPERACAO, 0) = 0)
          AND (COP.CODPRODUTO = :PCODPRODUTO OR COALESCE(COP.CODPRODUTO, 0) = 0)
          AND (COP.CODCLASSFISCAL = :PCODCLASSFISCAL OR COALESCE(COP.CODCLASSFISCAL, 0) = 0)
          AND (CO.TIPOSERVICO = :PTIPOSERVICO OR COALESCE(CO.TIPOSERVICO, '') = '')
          AND (CO.SERVICO_CODIGO = :PSERVICO_CODIGO OR COALESCE(CO.SERVICO_CODIGO, '') = '')
          AND (CO.SERVICO_CODIGO_LISTA = :PSERVICO_CODIGO_LISTA OR COALESCE(CO.SERVICO_CODIGO_LISTA, '') = '')
          AND (CO.CNAE = :PCNAE OR COALESCE(CO.CNAE, '') = '')
          AND (CO.CEST = :PCEST OR COALESCE(CO.CEST, '') = '')
          AND (CO.TIPOPRODUTO = :PTIPOPRODUTO OR COALESCE(CO.TIPOPRODUTO, '') = '')
          AND (CO.ORIGEM = :PORIGEM OR COALESCE(CO.ORIGEM, -1) = -1)
          AND (:PFIN_NFE IS NULL OR CO.FIN_NFE = :PFIN_NFE OR COALESCE(CO.FIN_NFE, 0) = 0)
          AND (:PEXIGIBILIDADE IS NULL OR CO.EXIGIBILIDADE = :PEXIGIBILIDADE OR COALESCE(CO.EXIGIBILIDADE, 0) = 0)
          AND (:PCODCIDADE_PRESTACAO IS NULL OR CO.CODCIDADE_PRESTACAO = :PCODCIDADE_PRESTACAO
               OR COALESCE(CO.CODCIDADE_PRESTACAO, 0) = 0)
          AND (CO.CONSUM_FINAL = :PCONSUM_FINAL OR COALESCE(CO.CONSUM_FINAL, '') = '')
          AND (CO.CODREDE = :PCODREDE OR COALESCE(CO.CODREDE, 0) = 0)
          AND (CO.OPCAO_TRIBUTARIA = :POPCAO_TRIBUTARIA OR COALESCE(CO.OPCAO_TRIBUTARIA, 0) = 0)
          AND (CO.CIRCULACAO = :PCIRCULACAO OR COALESCE(CO.CIRCULACAO, '') = '')
          AND (CO.CODPAIS = :PCODPAIS OR COALESCE(CO.CODPAIS, 0) = 0)
          AND (CO.UF_DEST = :PUF_DEST OR COALESCE(CO.UF_DEST, '') = '')
          AND (CO.FORA_MUNICIPIO = :PFORA_MUNICIPIO OR COALESCE(CO.FORA_MUNICIPIO, 'T') = 'T')
          AND (CO.PRESENCACOMPRADOR = :PPRESENCACOMPRADOR OR COALESCE(CO.PRESENCACOMPRADOR, '') = '')
          AND (CO.POSSUI_SUFRAMA = :PPOSSUI_SUFRAMA OR COALESCE(CO.POSSUI_SUFRAMA, 'F') = 'F')
          AND (CO.ORGAO_PUBLICO = :PORGAO_PUBLICO OR COALESCE(CO.ORGAO_PUBLICO, 'T') = 'T')
          AND (CO.CONTRIBUINTE = :PCONTRIBUINTE OR COALESCE(CO.CONTRIBUINTE, 'T') = 'T')
          AND (CO.ITEM_VINCULADO = :PITEM_VINCULADO OR COALESCE(CO.ITEM_VINCULADO, 'A') = 'A')
        ORDER BY COP.CODPRODUTO NULLS LAST, CO.TIPOSERVICO NULLS LAST, CO.CNAE NULLS LAST, CO.CEST NULLS LAST,
          COP.CODCLASSFISCAL NULLS LAST, CO.ORIGEM NULLS LAST, CO.TIPOPRODUTO NULLS LAST, CO.CODREDE NULLS LAST,
          CO.ORGAO_PUBLICO NULLS LAST, CO.FORA_MUNICIPIO NULLS LAST, CO.POSSUI_SUFRAMA NULLS LAST,
          CO.PRESENCACOMPRADOR NULLS LAST, COALESCE(CO.CONSUM_FINAL, '') DESC, COALESCE(CO.OPCAO_TRIBUTARIA, 0) DESC,
          CO.CONTRIBUINTE NULLS LAST, CO.CIRCULACAO NULLS LAST, CO.UF_DEST NULLS LAST, CO.CODPAIS NULLS LAST,
          CO.CODTIPOOPERACAO NULLS LAST, CO.FIN_NFE NULLS LAST
        INTO :CODCONFIG, :CODPRODUTO, :CODCLASSFISCAL
    DO SUSPEND;
END^

-- The orders billed into a sale (PDIRETO "T": by their sale number; else through the items'
-- links), each once, with their notes.
CREATE OR ALTER PROCEDURE VENDA_PEDIDOS_OBS (NROVENDA INTEGER, PDIRETO CHAR(1))
RETURNS (NROPEDIDO TYPE OF COLUMN PEDIDOS.NROPEDIDO, OBSADICIONAIS TYPE OF COLUMN PEDIDOS.OBSADICIONAIS,
    OBS TYPE OF COLUMN PEDIDOS.OBS)
AS
BEGIN
    IF (PDIRETO = 'T') THEN
        FOR SELECT DISTINCT P.NROPEDIDO, P.OBSADICIONAIS, P.OBS FROM PEDIDOS P WHERE P.NROVENDA = :NROVENDA
            INTO :NROPEDIDO, :OBSADICIONAIS, :OBS
        DO SUSPEND;
    ELSE
        FOR SELECT DISTINCT P.NROPEDIDO, P.OBSADICIONAIS, P.OBS FROM PED_PRODS_VENDS PV
            JOIN PEDIDOS P ON P.NROPEDIDO = PV.NROPEDIDO WHERE PV.NROVENDA = :NROVENDA
            INTO :NROPEDIDO, :OBSADICIONAIS, :OBS
        DO SUSPEND;
END^

-- The documents a sale refers to that its notes name (NF-e 1, a printed note 3, NFC-e 6).
CREATE OR ALTER PROCEDURE VENDA_REFERENCIAS_NOTA (NROVENDA INTEGER)
RETURNS (TIPO TYPE OF COLUMN VENDAS_NFREF.TIPO, NRODOCUMENTO TYPE OF COLUMN VENDAS_NFREF.NRODOCUMENTO,
    NROSERIE TYPE OF COLUMN VENDAS_NFREF.NROSERIE, CHAVEDOCELETRONICO TYPE OF COLUMN VENDAS_NFREF.CHAVEDOCELETRONICO)
AS
BEGIN
    FOR SELECT R.TIPO, R.NRODOCUMENTO, R.NROSERIE, R.CHAVEDOCELETRONICO FROM VENDAS_NFREF R
        WHERE R.NROVENDA = :NROVENDA AND R.TIPO IN (1, 3, 6)
        INTO :TIPO, :NRODOCUMENTO, :NROSERIE, :CHAVEDOCELETRONICO
    DO SUSPEND;
END^

-- A payment condition, one row per instalment (one with none; one of nulls without the condition),
-- the condition's columns on each.
CREATE OR ALTER PROCEDURE CONDICAO_PAGTO_PARCELAS (PCODCPAGTO INTEGER)
RETURNS (CODCPAGTO TYPE OF COLUMN CPAGTO.CODCPAGTO, DIASPARCELAS TYPE OF COLUMN CPAGTO.DIASPARCELAS,
    NROPARCELAS TYPE OF COLUMN CPAGTO.NROPARCELAS, DIASPRIMPARC TYPE OF COLUMN CPAGTO.DIASPRIMPARC,
    PERCDESCONTO TYPE OF COLUMN CPAGTO.PERCDESCONTO, PERCACRESC TYPE OF COLUMN CPAGTO.PERCACRESC,
    DEFINIRVENCIMENTO TYPE OF COLUMN CPAGTO.DEFINIRVENCIMENTO, NROPARC TYPE OF COLUMN CPAGTOPARCS.NROPARC,
    DATAVENCTO TYPE OF COLUMN CPAGTOPARCS.DATAVENCTO, DIASPARC TYPE OF COLUMN CPAGTOPARCS.DIASPARC,
    DIAFIXO TYPE OF COLUMN CPAGTOPARCS.DIAFIXO)
AS
BEGIN
    FOR SELECT C.CODCPAGTO, C.DIASPARCELAS, C.NROPARCELAS, C.DIASPRIMPARC, C.PERCDESCONTO, C.PERCACRESC,
            C.DEFINIRVENCIMENTO, P.NROPARC, P.DATAVENCTO, P.DIASPARC, P.DIAFIXO FROM RDB$DATABASE
        LEFT JOIN CPAGTO C ON C.CODCPAGTO = :PCODCPAGTO LEFT JOIN CPAGTOPARCS P ON P.CODCPAGTO = :PCODCPAGTO
        INTO :CODCPAGTO, :DIASPARCELAS, :NROPARCELAS, :DIASPRIMPARC, :PERCDESCONTO, :PERCACRESC,
            :DEFINIRVENCIMENTO, :NROPARC, :DATAVENCTO, :DIASPARC, :DIAFIXO
    DO SUSPEND;
END^
SET TERM ; ^
GRANT SELECT ON PLANOCONTAS TO PROCEDURE RECEBER_REFERENCIAS;
GRANT SELECT ON CENTRO_CUSTO TO PROCEDURE RECEBER_REFERENCIAS;
GRANT SELECT ON PED_DESDOBRAMENTO TO PROCEDURE RECEBER_REFERENCIAS;
GRANT SELECT ON PEDIDOS TO PROCEDURE RECEBER_REFERENCIAS;
GRANT SELECT ON PORTADORES TO PROCEDURE RECEBER_REFERENCIAS;
GRANT SELECT ON VENDAS_PRODS TO PROCEDURE VENDA_MENSAGENS_REGRAS;
GRANT SELECT ON CONFIG_OPERACOES_OBS TO PROCEDURE VENDA_MENSAGENS_REGRAS;
GRANT SELECT ON MENSNATOPERACAO TO PROCEDURE VENDA_MENSAGENS_REGRAS;
GRANT SELECT ON CONFIG_OPERACOES TO PROCEDURE REGRA_FISCAL_VENDA;
GRANT SELECT ON CONFIG_OPERACOES_PRODS TO PROCEDURE REGRA_FISCAL_VENDA;
GRANT SELECT ON PEDIDOS TO PROCEDURE VENDA_PEDIDOS_OBS;
GRANT SELECT ON PED_PRODS_VENDS TO PROCEDURE VENDA_PEDIDOS_OBS;
GRANT SELECT ON VENDAS_NFREF TO PROCEDURE VENDA_REFERENCIAS_NOTA;
GRANT SELECT ON CPAGTO TO PROCEDURE CONDICAO_PAGTO_PARCELAS;
GRANT SELECT ON CPAGTOPARCS TO PROCEDURE CONDICAO_PAGTO_PARCELAS;

-- ===================================================================
-- The data layer: what a data set's write asks of its table, as a procedure, so that a call
-- prepares a short call of it instead of compiling the catalogue's four reads anew each time.
-- It reads only the catalogue (no table of the system's depends on it). The same rows as the
-- data layer's own statement, which it runs where a database lacks the procedure: 0, the table
-- ("V": a view); 1, its key's columns in order; 2, each active trigger's type (check constraints
-- aside but NOT NULL ones); 3, each column computed (1) or with a default or an identity (0).
-- ===================================================================

SET TERM ^ ;
CREATE OR ALTER PROCEDURE ERP_TABELA_GRAVACAO (TABELA VARCHAR(63) CHARACTER SET UNICODE_FSS)
RETURNS (GRUPO INTEGER, ORDEM BIGINT, NOME VARCHAR(63) CHARACTER SET UNICODE_FSS, CALCULADO INTEGER)
AS
BEGIN
    FOR SELECT 0 AS GRUPO, 0 AS ORDEM, IIF(R.RDB$VIEW_BLR IS NULL, '', 'V') AS NOME, 0 AS CALCULADO
        FROM RDB$RELATIONS R WHERE R.RDB$RELATION_NAME = :TABELA
        UNION ALL SELECT 1, S.RDB$FIELD_POSITION, TRIM(S.RDB$FIELD_NAME), 0 FROM RDB$RELATION_CONSTRAINTS RC
        JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = RC.RDB$INDEX_NAME
        WHERE RC.RDB$RELATION_NAME = :TABELA AND RC.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'
        UNION ALL SELECT 2, T.RDB$TRIGGER_TYPE, '', 0 FROM RDB$TRIGGERS T
        WHERE T.RDB$RELATION_NAME = :TABELA AND COALESCE(T.RDB$TRIGGER_INACTIVE, 0) = 0 AND NOT EXISTS (
            SELECT 1 FROM RDB$CHECK_CONSTRAINTS CC JOIN RDB$RELATION_CONSTRAINTS K
            ON K.RDB$CONSTRAINT_NAME = CC.RDB$CONSTRAINT_NAME
            WHERE CC.RDB$TRIGGER_NAME = T.RDB$TRIGGER_NAME AND K.RDB$CONSTRAINT_TYPE <> 'NOT NULL')
        UNION ALL SELECT 3, 0, TRIM(RF.RDB$FIELD_NAME), IIF(F.RDB$COMPUTED_BLR IS NULL, 0, 1)
        FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE
        WHERE RF.RDB$RELATION_NAME = :TABELA AND (F.RDB$COMPUTED_BLR IS NOT NULL OR RF.RDB$DEFAULT_VALUE IS NOT NULL
            OR F.RDB$DEFAULT_VALUE IS NOT NULL OR RF.RDB$IDENTITY_TYPE IS NOT NULL)
        ORDER BY 1, 2
        INTO :GRUPO, :ORDEM, :NOME, :CALCULADO
    DO SUSPEND;
END^
SET TERM ; ^
