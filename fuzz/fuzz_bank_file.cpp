// A teacher's bank file: its check, and what the drill reads from a bank that passes it.
//
// Input: the bytes of the file (GB18030).

#include "FuzzSupport.h"

#include "bank/BankText.h"

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lz::bank;
    const BankRead read = readBank(lz::fuzz::bytesOf(data, size), u"bank.txt"_s);
    for (const lz::findings::Finding& finding : read.findings) {
        // Each finding is somewhere in the file and says what to do in both languages.
        FUZZ_CHECK(finding.place.line >= 0 &&
                   (finding.place.line == 0) == (finding.place.column == 0));
        // A bank's own code, or the count of the findings left unlisted.
        FUZZ_CHECK(finding.code.size() == 3 &&
                   (finding.code.startsWith(u'B') || finding.code == u"F11"_s));
        FUZZ_CHECK(!finding.what.zh.isEmpty() && !finding.what.en.isEmpty());
    }
    FUZZ_CHECK(read.bank.has_value() != lz::findings::hasFaults(read.findings));
    if (!read.bank) {
        return 0;
    }
    // A bank that passes gives the drill, for every question it may draw, a prompt and seven
    // answers on a line each, one of them a real answer.
    const Bank& bank = *read.bank;
    FUZZ_CHECK(bank.questionCount >= 1 && bank.questionCount <= kMostQuestions);
    for (int question = 1; question <= bank.questionCount; ++question) {
        FUZZ_CHECK(promptOf(bank.text, question).endsWith(u'\n'));
        const QStringList pool = answerPool(bank.text, question);
        bool real = false;
        for (const QString& answer : pool) {
            FUZZ_CHECK(!answer.isEmpty() && !answer.contains(u'图') && !answer.contains(u'\r') &&
                       !answer.contains(u'\n'));
            real = real || answer != kPlaceholder;
        }
        FUZZ_CHECK(real);
    }
    return 0;
}
