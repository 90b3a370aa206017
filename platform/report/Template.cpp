#include "platform/report/Report.h"

#include "platform/core/Text.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <charconv>
#include <cstring>
#include <set>

namespace platform::report {

using namespace platform::text;

namespace {

struct DocFree {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};

std::string name(const xmlNode* n) { return reinterpret_cast<const char*>(n->name); }

std::string lineText(const xmlNode* n) { return " (linha " + std::to_string(xmlGetLineNo(n)) + ")"; }

[[noreturn]] void fail(const xmlNode* n, const std::string& msg) {
    throw Error("Modelo de relatório inválido: " + msg + lineText(n));
}

// Attributes of one element, checked against the names the element allows.
class Attrs {
public:
    Attrs(const xmlNode* n, std::initializer_list<const char*> allowed) : node_(n) {
        std::set<std::string> ok(allowed.begin(), allowed.end());
        for (const xmlAttr* a = n->properties; a; a = a->next) {
            std::string key = reinterpret_cast<const char*>(a->name);
            if (!ok.count(key)) fail(n, "atributo \"" + key + "\" desconhecido em <" + name(n) + ">");
            xmlChar* v = xmlNodeListGetString(n->doc, a->children, 1);
            values_[key] = v ? reinterpret_cast<const char*>(v) : "";
            xmlFree(v);
        }
    }
    bool has(const char* key) const { return values_.count(key) != 0; }
    std::string text(const char* key, std::string def = {}) const {
        auto it = values_.find(key);
        return it == values_.end() ? def : it->second;
    }
    double number(const char* key, double def) const {
        auto it = values_.find(key);
        if (it == values_.end()) return def;
        const std::string& s = it->second;
        double v = 0;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (ec != std::errc() || p != s.data() + s.size())
            fail(node_, "número inválido em " + std::string(key) + "=\"" + s + "\"");
        return v;
    }
    bool flag(const char* key, bool def) const {
        auto it = values_.find(key);
        if (it == values_.end()) return def;
        if (it->second == "true" || it->second == "1") return true;
        if (it->second == "false" || it->second == "0") return false;
        fail(node_, "valor lógico inválido em " + std::string(key) + "=\"" + it->second + "\"");
    }
    template <typename E>
    E choice(const char* key, E def, std::initializer_list<std::pair<const char*, E>> table) const {
        auto it = values_.find(key);
        if (it == values_.end()) return def;
        for (auto& [k, v] : table)
            if (it->second == k) return v;
        fail(node_, "valor inválido em " + std::string(key) + "=\"" + it->second + "\"");
    }

private:
    const xmlNode* node_;
    std::map<std::string, std::string> values_;
};

Color parseColor(const xmlNode* n, const std::string& s) {
    if (s == "none") return Color::Transparent();
    if (s.size() != 7 || s[0] != '#') fail(n, "cor inválida \"" + s + "\" (use #RRGGBB ou none)");
    unsigned v = 0;
    auto [p, ec] = std::from_chars(s.data() + 1, s.data() + 7, v, 16);
    if (ec != std::errc() || p != s.data() + 7) fail(n, "cor inválida \"" + s + "\"");
    return Color{((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0, false};
}

Frame parseFrame(const xmlNode* n, const std::string& s, double width) {
    Frame f;
    f.width = width;
    if (s.empty() || s == "none") return f;
    if (s == "all") {
        f.left = f.top = f.right = f.bottom = true;
        return f;
    }
    for (char c : s) {
        switch (c) {
            case 'l': f.left = true; break;
            case 't': f.top = true; break;
            case 'r': f.right = true; break;
            case 'b': f.bottom = true; break;
            default: fail(n, "moldura inválida \"" + s + "\" (use all, none ou letras l t r b)");
        }
    }
    return f;
}

// Element text: leading and trailing blanks and line breaks dropped, inner breaks kept.
std::string content(const xmlNode* n) {
    xmlChar* c = xmlNodeGetContent(n);
    std::string s = c ? reinterpret_cast<const char*>(c) : "";
    xmlFree(c);
    std::size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    std::size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

bool isElement(const xmlNode* n) { return n->type == XML_ELEMENT_NODE; }

void checkNoChildren(const xmlNode* n) {
    for (const xmlNode* c = n->children; c; c = c->next)
        if (isElement(c)) fail(c, "<" + name(c) + "> não é permitido dentro de <" + name(n) + ">");
}

std::unique_ptr<Item> parseItem(const xmlNode* n) {
    auto item = std::make_unique<Item>();
    item->SourceLine = xmlGetLineNo(n);
    std::string tag = name(n);
    checkNoChildren(n);
    auto common = [&](const Attrs& a) {
        item->Name = a.text("name");
        item->Visible = a.flag("visible", true);
        item->PrintIf = a.text("printIf");
        item->X = a.number("x", 0);
        item->Y = a.number("y", 0);
    };
    if (tag == "memo") {
        Attrs a(n, {"name",  "visible",    "printIf", "x",     "y",      "w",    "h",       "font",
                    "size",  "bold",       "italic",  "align", "valign", "wrap", "stretch", "padding",
                    "frame", "frameWidth", "color",   "fill",  "format", "text", "rotate"});
        common(a);
        item->Kind = ItemKind::Memo;
        item->W = a.number("w", 0);
        item->H = a.number("h", 0);
        item->TextFont.family = a.text("font", item->TextFont.family);
        item->TextFont.size = a.number("size", item->TextFont.size);
        item->TextFont.bold = a.flag("bold", false);
        item->TextFont.italic = a.flag("italic", false);
        item->Align = a.choice("align", HAlign::Left,
                               {{"left", HAlign::Left}, {"center", HAlign::Center}, {"right", HAlign::Right}});
        item->VAlignment = a.choice("valign", VAlign::Top,
                                    {{"top", VAlign::Top}, {"center", VAlign::Center}, {"bottom", VAlign::Bottom}});
        item->WordWrap = a.flag("wrap", true);
        item->StretchMode = a.choice("stretch", Stretch::None,
                                     {{"none", Stretch::None}, {"text", Stretch::Text}, {"band", Stretch::Band}});
        item->Rotation = a.choice("rotate", 0, {{"0", 0}, {"90", 90}, {"180", 180}, {"270", 270}});
        if (item->Rotation % 180 != 0 && item->StretchMode == Stretch::Text)
            fail(n, "memo girado não cresce com o texto (stretch=\"text\")");
        item->Padding = a.number("padding", 0.5);
        if (item->Padding < 0) fail(n, "margem interna negativa");
        item->Border = parseFrame(n, a.text("frame"), a.number("frameWidth", 0.2));
        item->TextColor = parseColor(n, a.text("color", "#000000"));
        item->Fill = parseColor(n, a.text("fill", "none"));
        item->Format = a.text("format");
        item->Text = a.has("text") ? a.text("text") : content(n);
    } else if (tag == "line") {
        Attrs a(n, {"name", "visible", "printIf", "x", "y", "x2", "y2", "width", "color"});
        common(a);
        item->Kind = ItemKind::Line;
        item->X2 = a.number("x2", item->X);
        item->Y2 = a.number("y2", item->Y);
        item->LineWidth = a.number("width", 0.2);
        item->TextColor = parseColor(n, a.text("color", "#000000"));
    } else if (tag == "rect") {
        Attrs a(n, {"name", "visible", "printIf", "x", "y", "w", "h", "width", "color", "fill"});
        common(a);
        item->Kind = ItemKind::Rect;
        item->W = a.number("w", 0);
        item->H = a.number("h", 0);
        item->LineWidth = a.number("width", 0.2);
        item->TextColor = parseColor(n, a.text("color", "#000000"));
        item->Fill = parseColor(n, a.text("fill", "none"));
    } else if (tag == "picture") {
        Attrs a(n, {"name", "visible", "printIf", "x", "y", "w", "h", "field", "file", "keepAspect"});
        common(a);
        item->Kind = ItemKind::Picture;
        item->W = a.number("w", 0);
        item->H = a.number("h", 0);
        item->Field = a.text("field");
        item->File = a.text("file");
        item->KeepAspect = a.flag("keepAspect", true);
    } else if (tag == "barcode") {
        Attrs a(n, {"name", "visible", "printIf", "x", "y", "w", "h", "kind", "text"});
        common(a);
        item->Kind = ItemKind::Barcode;
        item->W = a.number("w", 0);
        item->H = a.number("h", 0);
        // clang-format off
        item->Barcode = a.choice("kind", BarcodeKind::Code128,
                                 {{"code128", BarcodeKind::Code128}, {"itf", BarcodeKind::Interleaved2of5},
                                  {"qr", BarcodeKind::QRCode}});
        // clang-format on
        item->Text = a.has("text") ? a.text("text") : content(n);
    } else {
        fail(n, "elemento <" + tag + "> desconhecido");
    }
    if (item->Kind != ItemKind::Line && (item->W < 0 || item->H < 0)) fail(n, "largura ou altura negativa");
    return item;
}

const std::map<std::string, BandKind> kBandTags = {
    {"overlay", BandKind::Overlay},       {"reportTitle", BandKind::ReportTitle},
    {"pageHeader", BandKind::PageHeader}, {"masterData", BandKind::MasterData},
    {"detailData", BandKind::DetailData}, {"header", BandKind::Header},
    {"footer", BandKind::Footer},         {"child", BandKind::Child},
    {"summary", BandKind::Summary},       {"pageFooter", BandKind::PageFooter},
};

std::unique_ptr<Band> parseBand(const xmlNode* n, BandKind kind) {
    auto band = std::make_unique<Band>();
    band->Kind = kind;
    band->SourceLine = xmlGetLineNo(n);
    bool data = kind == BandKind::MasterData || kind == BandKind::DetailData;
    Attrs a(n, {"name", "visible", "printIf", "height", "dataset", "keyField", "masterField", "startNewPage", "split",
                "printEmpty"});
    band->Name = a.text("name");
    band->Visible = a.flag("visible", true);
    band->PrintIf = a.text("printIf");
    band->Height = a.number("height", 0);
    if (band->Height < 0) fail(n, "altura negativa");
    band->StartNewPage = a.flag("startNewPage", false);
    band->AllowSplit = a.flag("split", false);
    band->PrintWhenEmpty = a.flag("printEmpty", false);
    if (!data && a.has("printEmpty")) fail(n, "<" + name(n) + "> não percorre conjunto de dados");
    band->DataSet = a.text("dataset");
    band->KeyField = a.text("keyField");
    band->MasterField = a.text("masterField");
    if (!data && (a.has("dataset") || a.has("keyField") || a.has("masterField")))
        fail(n, "<" + name(n) + "> não percorre conjunto de dados");
    if (kind == BandKind::DetailData && band->KeyField.empty() != band->MasterField.empty())
        fail(n, "keyField e masterField vão juntos");
    for (const xmlNode* c = n->children; c; c = c->next) {
        if (!isElement(c)) continue;
        std::string tag = name(c);
        auto bt = kBandTags.find(tag);
        if (bt == kBandTags.end()) {
            band->Items.push_back(parseItem(c));
            continue;
        }
        auto sub = [&](std::unique_ptr<Band>& slot) {
            if (slot) fail(c, "<" + tag + "> repetido");
            slot = parseBand(c, bt->second);
        };
        if (bt->second == BandKind::Child) {
            sub(band->ChildBand);
        } else if (data && bt->second == BandKind::Header) {
            sub(band->HeaderBand);
        } else if (data && bt->second == BandKind::Footer) {
            sub(band->FooterBand);
        } else if (data && bt->second == BandKind::DetailData) {
            band->Details.push_back(parseBand(c, BandKind::DetailData));
        } else {
            fail(c, "<" + tag + "> não é permitido dentro de <" + name(n) + ">");
        }
    }
    return band;
}

Value parseVariableValue(const std::string& type, const std::string& text, const xmlNode* n) {
    if (type == "text") return text;
    if (type == "bool") {
        if (text == "true" || text == "True") return true;
        if (text == "false" || text == "False") return false;
        fail(n, "valor lógico inválido \"" + text + "\"");
    }
    if (type == "number") {
        double v = 0;
        auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (ec != std::errc() || p != text.data() + text.size()) fail(n, "número inválido \"" + text + "\"");
        return v;
    }
    fail(n, "tipo de variável inválido \"" + type + "\"");
}

}  // namespace

std::unique_ptr<Template> ParseTemplate(std::string_view xml) {
    [[maybe_unused]] static const bool initialised = (xmlInitParser(), true);
    if (xml.size() > 64u * 1024 * 1024) throw Error("Modelo de relatório grande demais");
    // No entity expansion, no DTD, no network.
    std::unique_ptr<xmlDoc, DocFree> doc(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "template.xml",
                                                       nullptr,
                                                       XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!doc) {
        const xmlError* e = xmlGetLastError();
        std::string msg = e && e->message ? trim(e->message) : "texto ilegível";
        throw Error("Modelo de relatório inválido: " + msg + (e ? " (linha " + std::to_string(e->line) + ")" : ""));
    }
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root || name(root) != "report") throw Error("Modelo de relatório inválido: o elemento raiz deve ser <report>");
    auto t = std::make_unique<Template>();
    Attrs ra(root, {"name", "version"});
    t->Name = ra.text("name");
    if (ra.has("version") && ra.text("version") != "1") fail(root, "versão de modelo não suportada");
    for (const xmlNode* c = root->children; c; c = c->next) {
        if (!isElement(c)) continue;
        std::string tag = name(c);
        if (tag == "variable") {
            checkNoChildren(c);
            Attrs a(c, {"name", "type", "value"});
            if (a.text("name").empty()) fail(c, "variável sem nome");
            t->Variables.emplace_back(a.text("name"), parseVariableValue(a.text("type", "text"), a.text("value"), c));
        } else if (tag == "page") {
            Attrs a(c, {"name", "width", "height", "left", "top", "right", "bottom", "endless", "gutter", "gutterIf"});
            auto p = std::make_unique<PageTemplate>();
            p->SourceLine = xmlGetLineNo(c);
            p->Name = a.text("name");
            p->Width = a.number("width", 210);
            p->Height = a.number("height", 297);
            p->Left = a.number("left", 10);
            p->Top = a.number("top", 10);
            p->Right = a.number("right", 10);
            p->Bottom = a.number("bottom", 10);
            p->Endless = a.flag("endless", false);
            p->Gutter = a.number("gutter", 0);
            p->GutterIf = a.text("gutterIf");
            if (p->Width <= p->Left + p->Right || p->Height <= p->Top + p->Bottom) fail(c, "página sem área útil");
            if (p->Gutter < 0 || p->Gutter >= p->Width - p->Left - p->Right) fail(c, "margem lateral inválida");
            for (const xmlNode* b = c->children; b; b = b->next) {
                if (!isElement(b)) continue;
                auto bt = kBandTags.find(name(b));
                if (bt == kBandTags.end() || bt->second == BandKind::Header || bt->second == BandKind::Footer ||
                    bt->second == BandKind::Child || bt->second == BandKind::DetailData)
                    fail(b, "<" + name(b) + "> não é permitido dentro de <page>");
                p->Bands.push_back(parseBand(b, bt->second));
            }
            t->Pages.push_back(std::move(p));
        } else {
            fail(c, "elemento <" + tag + "> desconhecido");
        }
    }
    if (t->Pages.empty()) throw Error("Modelo de relatório inválido: nenhuma <page>");
    return t;
}

}  // namespace platform::report
