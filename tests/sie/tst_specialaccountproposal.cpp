// Which accounts of an imported chart are proposed for the special-account
// settings, by their BAS numbers and, for the card liability, by their names.
#include "SpecialAccountProposalUnit.h"

#include <QTest>

namespace {

// "2890 Övriga kortfristiga skulder" lines as the chart.
QMap<int, QString> Chart(const QStringList& lines)
{
    // The first word becomes the integer key and the rest of the line the name. QMap keeps the
    // keys in number order, and a repeated number keeps only its last name.
    QMap<int, QString> chart;
    for (const QString& line : lines)
        chart.insert(line.section(u' ', 0, 0).toInt(), line.section(u' ', 1));
    return chart;
}

// Each proposal as "SETTING=number".
QStringList Proposed(const std::vector<TSpecialAccountProposal>& proposals)
{
    // Proposals are listed in the order that ProposeSpecialAccounts returns them, so each row's
    // expected list also fixes their order.
    QStringList texts;
    for (const TSpecialAccountProposal& proposal : proposals)
        texts.append(proposal.Setting + u'=' + QString::number(proposal.AccountNumber));
    return texts;
}

} // namespace

class TestSpecialAccountProposal : public QObject {
    Q_OBJECT
private slots:
    void proposals_data();
    void proposals();
    void proposalCarriesCaptionAndName();
};

void TestSpecialAccountProposal::proposals_data()
{
    QTest::addColumn<QStringList>("chart");
    QTest::addColumn<QStringList>("proposed");
    // The expected order is setting by setting, not by account number. Of the accounts 2640, 2641,
    // 2890, 2893 and 3740, only 2640, 2890 and 3740 are proposed.
    QTest::newRow("BAS excerpt, in the settings screen's order")
        << QStringList{"1930 Företagskonto", "2640 Ingående moms", "2641 Debiterad ingående moms",
                       "2890 Övriga kortfristiga skulder", "2893 Skulder till närstående personer",
                       "3740 Öres- och kronutjämning"}
        << QStringList{"ACCOUNTCODEDIFFACCOUNT=3740", "CREDITACCOUNT=2890", "INCOMINGVAT=2640"};
    // 2895 and 2897 both have card words in their names, but only one credit-account proposal
    // comes out, and it is 2895, not 2890.
    QTest::newRow("an account of the range named after a card wins over 2890")
        << QStringList{"2890 Övriga kortfristiga skulder", "2895 Skuld kreditkort", "2897 Betalkort Eurocard"}
        << QStringList{"CREDITACCOUNT=2895"};
    // KORTSKULD in capitals still counts as a card name, and it is proposed even though the chart
    // has no 2890.
    QTest::newRow("card words in any case")
        << QStringList{"2899 KORTSKULD FÖRETAGET"} << QStringList{"CREDITACCOUNT=2899"};
    // Neither account has a card name, and 2890 is absent, so no credit account is proposed.
    QTest::newRow("short-term is no card, and without 2890 nothing is guessed")
        << QStringList{"2893 Skulder till närstående personer", "2899 Övriga kortfristiga skulder"} << QStringList{};
    // 2889 and 2900 both carry card names but lie just outside 2890 to 2899, so neither is
    // proposed.
    QTest::newRow("a card account outside 2890-2899 is not the liability")
        << QStringList{"2889 Kreditkort", "2900 Företagskort"} << QStringList{};
    QTest::newRow("neighbours of 2640 and 3740 are not proposed")
        << QStringList{"2641 Debiterad ingående moms", "3741 Avrundning", "3739 Övrigt"} << QStringList{};
    QTest::newRow("empty chart") << QStringList{} << QStringList{};
}

void TestSpecialAccountProposal::proposals()
{
    QFETCH(QStringList, chart);
    QFETCH(QStringList, proposed);
    QCOMPARE(Proposed(ProposeSpecialAccounts(Chart(chart))), proposed);
}

void TestSpecialAccountProposal::proposalCarriesCaptionAndName()
{
    // With 2640 and 2890 in the chart, the credit account comes first. Each proposal carries the
    // screen caption and the account name taken from the chart.
    const std::vector<TSpecialAccountProposal> proposals =
        ProposeSpecialAccounts(Chart({"2640 Ingående moms", "2890 Kortfristiga skulder"}));
    QCOMPARE(proposals.size(), size_t(2));
    QCOMPARE(proposals[0].Caption, QStringLiteral("Kreditkonto"));
    QCOMPARE(proposals[0].AccountName, QStringLiteral("Kortfristiga skulder"));
    QCOMPARE(proposals[1].Caption, QStringLiteral("Ingående moms"));
}

QTEST_GUILESS_MAIN(TestSpecialAccountProposal)
#include "tst_specialaccountproposal.moc"
