/*
 * Compiles one XSD with libxml2 and checks XML texts held in memory against it. The constructor
 * parses the schema once and keeps it in Impl. Each Erros call then builds its own document and
 * validation context around that schema and frees both before returning. ColetarErro serves both
 * stages, appending each complaint to a local string whose address libxml2 hands back to it.
 */
#include "ValidadorXSD.h"

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <stdexcept>

#include "EsquemaNFe.h"

namespace nfetest {

namespace {

// The error type is const from libxml2 2.12 on: the template fits both.
template <class Erro>
void ColetarErro(void* destino, Erro erro) {
    auto* texto = static_cast<std::string*>(destino);
    if (erro && erro->message) *texto += "linha " + std::to_string(erro->line) + ": " + erro->message;
}

}  // namespace

struct TValidadorXSD::Impl {
    xmlSchemaPtr esquema = nullptr;
    ~Impl() {
        if (esquema) xmlSchemaFree(esquema);
    }
};

TValidadorXSD::TValidadorXSD(const std::string& arquivoEsquema) : impl_(std::make_unique<Impl>()) {
    // This loader is global to libxml2, so it also governs other parsing in the process. An
    // include or import in a schema must resolve to a local file.
    xmlSetExternalEntityLoader(xmlNoNetExternalEntityLoader);
    const std::string caminho = (PastaEsquemas() / arquivoEsquema).string();
    xmlSchemaParserCtxtPtr ctx = xmlSchemaNewParserCtxt(caminho.c_str());
    if (!ctx) throw std::runtime_error("esquema ilegível: " + caminho);
    std::string erros;
    xmlSchemaSetParserStructuredErrors(ctx, ColetarErro, &erros);
    impl_->esquema = xmlSchemaParse(ctx);
    xmlSchemaFreeParserCtxt(ctx);
    if (!impl_->esquema) throw std::runtime_error("esquema inválido: " + caminho + "\n" + erros);
}

// Defined here because unique_ptr needs the complete Impl to delete it.
TValidadorXSD::~TValidadorXSD() = default;

std::string TValidadorXSD::Erros(const std::string& xml) const {
    std::string erros;
    xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "documento.xml", nullptr, XML_PARSE_NONET);
    if (!doc) return "documento mal formado";
    xmlSchemaValidCtxtPtr vctx = xmlSchemaNewValidCtxt(impl_->esquema);
    xmlSchemaSetValidStructuredErrors(vctx, ColetarErro, &erros);
    const int rc = xmlSchemaValidateDoc(vctx, doc);
    xmlSchemaFreeValidCtxt(vctx);
    xmlFreeDoc(doc);
    // A failure that produced no message must not return the empty text that means valid.
    if (rc != 0 && erros.empty()) erros = "inválido (código " + std::to_string(rc) + ")";
    return erros;
}

}  // namespace nfetest
