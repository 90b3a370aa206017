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

-- ===================================================================
-- Salespeople
-- ===================================================================

CREATE TABLE VENDEDORES (
    CODVENDEDOR      INTEGER NOT NULL,
    NOME             VARCHAR(60),
    TIPO             CHAR(1),          -- "S": supervisor
    CODSUPERVISOR    INTEGER,
    CODGERENTE       INTEGER,
    CONSTRAINT PK_VENDEDORES PRIMARY KEY (CODVENDEDOR)
);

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
