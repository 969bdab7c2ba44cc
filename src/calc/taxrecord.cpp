/*
 * Builds the captions and figures that tax printouts share, as named fields of a print record. A
 * caller starts with taxRecordHead, appends the deductions or dates to the record it gets back,
 * and closes with the field from errorsAndOmissions. Nothing is remembered between calls: the
 * language comes in as an argument, so a record is in one language when its caller passes the same
 * one throughout.
 */
#include "calc/taxrecord.h"

#include "calc/taxyear.h"

namespace quorvel {

// Any value other than English gives Afrikaans. The chosen pointer becomes a std::string, so it
// must not be null.
std::string inLanguage(PrintLanguage language, const char* english, const char* afrikaans) {
    return language == PrintLanguage::English ? english : afrikaans;
}

PrintRecord taxRecordHead(const char* englishTitle, const char* afrikaansTitle, const std::string& employeeName,
                          const TaxRecordIncome& income, PrintLanguage language) {
    const auto t = [language](const char* english, const char* afrikaans) {
        return inLanguage(language, english, afrikaans);
    };
    // A caption such as Sal is followed by its figure under the same name with Num added; the
    // employee's name is instead joined to its caption.
    return {
        {"TypeAM", t(englishTitle, afrikaansTitle)},
        {"Employee", t(" For : ", "Vir : ") + employeeName},
        {"Age", t("Age : ", "Ouderdom : ")},
        {"AgeNum", income.age},
        {"Sal", t("Remuneration/salary", "Besoldiging")},
        {"SalNum", income.salary},
        {"DirFees", t("Commissions", "Kommissie")},
        {"DirFeesNum", income.commissions},
    };
}

void appendTaxDeductions(PrintRecord& record, const TaxRecordDeductions& deductions, PrintLanguage language) {
    const auto t = [language](const char* english, const char* afrikaans) {
        return inLanguage(language, english, afrikaans);
    };
    record.insert(record.end(), {
                                    {"Bonus", t("Bonus", "Bonus")},
                                    {"BonusNum", deductions.bonus},
                                    {"MedExp", t("Medical expenses for tax", "Mediese onkoste vir belasting")},
                                    {"MedExpNum", deductions.medical},
                                    {"PenCont", t("Allowable pension contributions", "Toelaatbare pension bydrae")},
                                    {"PenContNum", deductions.pension},
                                    {"RACont", t("Allowable R/A contributions", "Toelaatbare U/T bydrae")},
                                    {"RAContNum", deductions.ra},
                                });
}

void appendTaxDates(PrintRecord& record, int startDay, int endDay, PrintLanguage language) {
    // The dates go in as text, not as day numbers: 39142 is stored as 01/03/2007.
    record.insert(record.end(), {
                                    {"SDate", inLanguage(language, "Start date", "Begin datum")},
                                    {"SDateNum", formatDayNumber(startDay)},
                                    {"EDate", inLanguage(language, "End date", "Eind datum")},
                                    {"EDateNum", formatDayNumber(endDay)},
                                });
}

PrintField errorsAndOmissions(PrintLanguage language) {
    return {"EOE", inLanguage(language, "(E.& O.E.)", "(B.& F.W.)")};
}

} // namespace quorvel
