#include "core/statements/charge_proposal.h"

namespace {
QString titleOf(const ProposalCharge& c)
{
    return c.zaco.isEmpty() ? defaultChargeTitle : c.zaco;
}

bool eligible(const ProposalCharge& c, const QSet<qint64>& taken)
{
    return !c.zaplacone && !titleOf(c).startsWith(QLatin1Char('*')) && !taken.contains(c.id) && c.idtranszy == 0;
}
}

ChargeProposal proposeCharges(const QList<ProposalCharge>& charges, const QSet<qint64>& taken, const Money& amount)
{
    ChargeProposal p;
    for (int i = 0; i < charges.size(); ++i) {
        if (charges[i].zaco.isEmpty())
            p.untitled << i;
        if (eligible(charges[i], taken) && charges[i].kwota == amount) {
            p.chosen << i;
            return p;
        }
    }
    Money sum;
    for (int i = 0; i < charges.size() && sum < amount; ++i) {
        if (!eligible(charges[i], taken))
            continue;
        p.chosen << i;
        sum += charges[i].kwota;
    }
    // Everything before the last chosen charge fell short of the amount, so
    // that charge always exceeds the excess and can give it up.
    if (sum > amount)
        p.remainder = sum - amount;
    return p;
}
