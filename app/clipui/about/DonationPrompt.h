#pragma once

// The donation prompt: every recall from the history is counted
// ("donatecount"); at 100 recalls, and then at every multiple of 10000, a
// notice asks for a donation, until the user says they donated
// ("donatedismissed"). The counters are saved with the next settings commit.

// One recall: an entry chosen from the history and put on the clipboard.
void countRecallAndMaybeAskDonation();
// The recall count of the next prompt after the one at last.
int nextDonationThreshold(int last);
// The notice's "Donate" and the about box's link: opens the donation page,
// turns the prompts off and thanks the user. Reports the click handled.
int openDonationPage();
// The notice's "I already donated": prompts off, saved at once, thanks.
int acknowledgeDonation();
