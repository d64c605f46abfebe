"""The columns of each authored CSV list, in order: read by the content compiler (tools/content)
and by the build's table generators (audio/, book/, links/), so the two never disagree."""

# assets/book/narration.csv: which narration clip each page holds, and its frames
NARRATION = ["class", "family", "page", "slot", "play", "end"]
# assets/book/recitations.csv: which segment clip each page holds, its lines and fixed ends
RECITATIONS = ["class", "page", "slot", "lines", "ends"]
# assets/book/titles.csv: which title clip each page holds, and its library sound
TITLES = ["class", "page", "sound", "start"]
# assets/book/menus.csv: which contents pages are chapter menus, and how their buttons answer
MENUS = ["class", "page", "container", "answers", "guard"]
# assets/library/donation_amounts.csv: the donation form's radio buttons
DONATION_AMOUNTS = ["button", "label", "value", "selected"]
