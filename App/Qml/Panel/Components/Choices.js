.pragma library

// The choices of a segmented picker whose owner names each segment by what it stands for: each
// choice has a `title` and an `action`. The picker counts its segments; these turn one into the
// other, so that the picker's order never has to match an enumeration's.

// The choices' titles, left to right: the picker's options.
function titles(choices) {
    const shown = []
    for (let index = 0; index < choices.length; ++index)
        shown.push(choices[index].title)
    return shown
}

// The segment of the choice standing for `action`; -1 when none does.
function indexOf(choices, action) {
    for (let index = 0; index < choices.length; ++index) {
        if (choices[index].action === action)
            return index
    }
    return -1
}
