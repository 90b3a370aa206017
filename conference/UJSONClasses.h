#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// Value objects exchanged with the warehouse devices, and their marshalled JSON form:
//   {"type":"UJSONClasses.<class>","id":<n>,"fields":{<field>:<value>,...}}
// Each class lists its fields in declared order through Campos(self, visitor); a derived
// class lists its own fields first, then its base's.
namespace drapel {

struct ConfigVO {
    static constexpr std::string_view kClasse = "ConfigVO";
    int32_t id = 0;
    std::string urlIntegracao;
    std::string usuario;
    std::string senha;  // MD5 of the password, 32 upper-case hex digits
    std::string impressora;
    std::string datalogin;
    int32_t nrolote = 0;
    int32_t nrolote_entr = 0;
    std::string padraoLeitura;
    std::string leituraCampoFoco;

    template <class Self, class V>
    static void Campos(Self& s, V&& v) {
        v("id", s.id);
        v("urlIntegracao", s.urlIntegracao);
        v("usuario", s.usuario);
        v("senha", s.senha);
        v("impressora", s.impressora);
        v("datalogin", s.datalogin);
        v("nrolote", s.nrolote);
        v("nrolote_entr", s.nrolote_entr);
        v("padraoLeitura", s.padraoLeitura);
        v("leituraCampoFoco", s.leituraCampoFoco);
    }
};

struct PedidosVO {
    static constexpr std::string_view kClasse = "PedidosVO";
    int32_t id = 0;
    int32_t nro = 0;
    std::string sitconferencia;
    int32_t nroloteconf = 0;
    std::string cliente;
    int32_t tipo = 0;  // 1 order, 2 romaneio, 3 load lot

    template <class Self, class V>
    static void Campos(Self& s, V&& v) {
        v("id", s.id);
        v("nro", s.nro);
        v("sitconferencia", s.sitconferencia);
        v("nroloteconf", s.nroloteconf);
        v("cliente", s.cliente);
        v("tipo", s.tipo);
    }
};

struct Conferencias_LeituraVO {
    static constexpr std::string_view kClasse = "Conferencias_LeituraVO";
    int32_t id = 0;
    int32_t nroleitura = 0;
    int32_t nrolote = 0;
    int32_t nropedido = 0;
    std::string codbarras;
    std::string codproduto;
    double qtde = 0;
    int32_t idleitura = 0;
    int32_t status = 0;
    std::string enviado;
    std::string resultadoconf;
    std::string produto;
    double qtde_resultado = 0;
    std::string processado;
    int32_t tipo = 0;
    std::string codproduto_resultado;

    template <class Self, class V>
    static void Campos(Self& s, V&& v) {
        v("id", s.id);
        v("nroleitura", s.nroleitura);
        v("nrolote", s.nrolote);
        v("nropedido", s.nropedido);
        v("codbarras", s.codbarras);
        v("codproduto", s.codproduto);
        v("qtde", s.qtde);
        v("idleitura", s.idleitura);
        v("status", s.status);
        v("enviado", s.enviado);
        v("resultadoconf", s.resultadoconf);
        v("produto", s.produto);
        v("qtde_resultado", s.qtde_resultado);
        v("processado", s.processado);
        v("tipo", s.tipo);
        v("codproduto_resultado", s.codproduto_resultado);
    }
};

struct ProdutosVO {
    static constexpr std::string_view kClasse = "ProdutosVO";
    std::string codproduto;
    std::string produto;

    template <class Self, class V>
    static void Campos(Self& s, V&& v) {
        v("codproduto", s.codproduto);
        v("produto", s.produto);
    }
};

struct InventarioProdVO : ProdutosVO {
    static constexpr std::string_view kClasse = "InventarioProdVO";
    double qtde_estoque = 0;
    double qtde_lida = 0;
    std::string codbarras_lido;
    std::string un_lida;
    double qtde_conv = 0;
    int32_t nrolote = 0;
    std::string lote;

    template <class Self, class V>
    static void Campos(Self& s, V&& v) {
        v("qtde_estoque", s.qtde_estoque);
        v("qtde_lida", s.qtde_lida);
        v("codbarras_lido", s.codbarras_lido);
        v("un_lida", s.un_lida);
        v("qtde_conv", s.qtde_conv);
        v("nrolote", s.nrolote);
        v("lote", s.lote);
        ProdutosVO::Campos(s, v);
    }
};

struct VolumesVO {
    static constexpr std::string_view kClasse = "VolumesVO";
    int32_t nroempresa = 0;
    int32_t codempresa = 0;
    std::string empresa;
    int32_t nropedido = 0;
    std::string data;  // dd/mm/yyyy
    int32_t codcliente = 0;
    std::string cliente;
    std::string endereco;
    int32_t numero = 0;
    std::string complemento;
    std::string bairro;
    std::string cidade;
    std::string uf;
    std::string fone1;
    int32_t codVendedor = 0;
    std::string vendedor;
    std::string conferente;
    double numerovol = 0;
    double totvolumes = 0;
    std::string obs1;
    std::string obs2;

    template <class Self, class V>
    static void Campos(Self& s, V&& v) {
        v("nroempresa", s.nroempresa);
        v("codempresa", s.codempresa);
        v("empresa", s.empresa);
        v("nropedido", s.nropedido);
        v("data", s.data);
        v("codcliente", s.codcliente);
        v("cliente", s.cliente);
        v("endereco", s.endereco);
        v("numero", s.numero);
        v("complemento", s.complemento);
        v("bairro", s.bairro);
        v("cidade", s.cidade);
        v("uf", s.uf);
        v("fone1", s.fone1);
        v("codVendedor", s.codVendedor);
        v("vendedor", s.vendedor);
        v("conferente", s.conferente);
        v("numerovol", s.numerovol);
        v("totvolumes", s.totvolumes);
        v("obs1", s.obs1);
        v("obs2", s.obs2);
    }
};

// Product line of an order conference; the inbound conference's line has the same fields.
struct Ped_ProdsVO {
    static constexpr std::string_view kClasse = "Ped_ProdsVO";
    std::string codproduto;
    std::string descricao;
    double qtde = 0;
    std::string conferido;  // "T" when the read quantity equals the expected one
    double qtdelida = 0;
    std::string obs;

    template <class Self, class V>
    static void Campos(Self& s, V&& v) {
        v("codproduto", s.codproduto);
        v("descricao", s.descricao);
        v("qtde", s.qtde);
        v("conferido", s.conferido);
        v("qtdelida", s.qtdelida);
        v("obs", s.obs);
    }
};

struct Confer_Entr_ProdsVO : Ped_ProdsVO {
    static constexpr std::string_view kClasse = "Confer_Entr_ProdsVO";
    // Same fields as Ped_ProdsVO, but its own class on the wire.
};

struct Conferencias_EntradaVO {
    static constexpr std::string_view kClasse = "Conferencias_EntradaVO";
    int32_t nroconf = 0;
    std::string situacao;
    int32_t nroloteconf = 0;
    std::string fornecedor;
    std::string chaveacesso;  // 44-digit access key of the supplier's invoice
    std::string nrodocumento;

    template <class Self, class V>
    static void Campos(Self& s, V&& v) {
        v("nroconf", s.nroconf);
        v("situacao", s.situacao);
        v("nroloteconf", s.nroloteconf);
        v("fornecedor", s.fornecedor);
        v("chaveacesso", s.chaveacesso);
        v("nrodocumento", s.nrodocumento);
    }
};

struct Confer_Entr_LeituraVO {
    static constexpr std::string_view kClasse = "Confer_Entr_LeituraVO";
    int32_t id = 0;
    int32_t nro = 0;
    int32_t nroconf = 0;
    int32_t nrolote = 0;
    std::string codbarras;
    std::string codproduto;
    double qtde = 0;
    int32_t idleitura = 0;
    int32_t status = 0;
    std::string enviado;
    std::string resultadoconf;
    std::string produto;
    double qtde_resultado = 0;
    std::string processado;
    std::string codproduto_resultado;

    template <class Self, class V>
    static void Campos(Self& s, V&& v) {
        v("id", s.id);
        v("nro", s.nro);
        v("nroconf", s.nroconf);
        v("nrolote", s.nrolote);
        v("codbarras", s.codbarras);
        v("codproduto", s.codproduto);
        v("qtde", s.qtde);
        v("idleitura", s.idleitura);
        v("status", s.status);
        v("enviado", s.enviado);
        v("resultadoconf", s.resultadoconf);
        v("produto", s.produto);
        v("qtde_resultado", s.qtde_resultado);
        v("processado", s.processado);
        v("codproduto_resultado", s.codproduto_resultado);
    }
};

// "UJSONClasses.<class>", the "type" of a marshalled value object.
template <class T>
std::string NomeClasse() {
    return "UJSONClasses." + std::string(T::kClasse);
}

// Answers: the marshalled object ("id" 1), or the marshalled list ("Classes.TList", items numbered
// from 2). Numbers are written with "." and up to 15 significant digits whatever the locale.
template <class T>
std::string MarshalJSON(const T& pObj);
template <class T>
std::string MarshalLista(const std::vector<T>& pItens);

// Received objects: a text that is not a JSON object raises ZeltoException 11; an object without
// "type", "id" or "fields", of another class than T, or with a field of the wrong JSON type fails
// with a plain exception (a SOAP fault, also where coded failures are answered as JSON).
// Members may come in any order; unknown members are ignored.
template <class T>
T UnmarshalJSON(std::string_view pJSON);
// The same for an already parsed element (the items of a plain JSON array).
template <class T>
T UnmarshalObjeto(const nlohmann::ordered_json& pObj);

// The received object reduced to its "type", "id" and "fields" members, in that order
// (a repeated name: the later one wins). ZeltoException 11 when the text is not a JSON object.
nlohmann::ordered_json NormalizarJSON(std::string_view pJSON);

// The text without white space (Unicode sense) outside JSON strings.
std::string RemoverEspacosJSON(std::string_view pJSON);

// JSON value of RemoverEspacosJSON(text); a malformed text fails with a plain exception, the sentence
// of unreadable JSON (the parser's text noted as the cause).
nlohmann::ordered_json ParseJSON(std::string_view pJSON);

}  // namespace drapel
