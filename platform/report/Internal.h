#pragma once
// Parts of the engine shared between its sources.
#include "platform/report/Report.h"

#include <cairo.h>

#include <map>

namespace platform::db {
class DataField;
}

namespace platform::report::detail {

// Markers that stand for the page numbers until the page a band lands on is known.
inline constexpr std::string_view kPageMarker = "\x01P\x01";
inline constexpr std::string_view kTotalPagesMarker = "\x01T\x01";

// Expressions in texts and conditions, over a report's variables and data sets.
class Evaluator {
public:
    explicit Evaluator(const Report& report) : report_(report) {}
    // The value of one expression ("DataSet."FIELD"", "DataSet.FIELD", "Variable", "Page#", ...).
    Value Evaluate(std::string_view expression) const;
    // The text with every [expression] replaced; "[[" is a literal "[".
    std::string Expand(std::string_view text, std::string_view format) const;
    // A condition: [not] operand [(= | <> | < | > | <= | >=) operand], operands [expr], 'text' or numbers;
    // several joined by " and " must all hold. [Page#] is the page being filled.
    bool Condition(std::string_view condition) const;
    void SetPage(int page) { page_ = page; }
    // A picture's bytes from "DataSet.FIELD".
    std::string FieldBytes(std::string_view reference) const;

private:
    const db::DataField& field(std::string_view set, std::string_view name) const;
    bool Comparison(std::string_view condition) const;
    const Report& report_;
    int page_ = 0;
    // References resolved once per preparation (the data sets are not re-created meanwhile).
    mutable std::map<std::string, const db::DataField*, std::less<>> fields_;
};

bool Truthy(const Value& v);

struct SurfaceFree {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextFree {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceFree>;
using ContextPtr = std::unique_ptr<cairo_t, ContextFree>;

// Sets the font on a context whose unit is the mm.
void SelectFont(cairo_t* cr, const Font& font);
// Line height of the font in mm.
double LineHeight(cairo_t* cr, const Font& font);

// Decodes PNG or JPEG bytes into an image surface; nullptr when they are neither.
SurfacePtr DecodeImage(const std::string& bytes);

}  // namespace platform::report::detail
