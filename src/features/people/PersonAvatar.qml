import QtQuick
import Sovra
import Sovra.People

// A person's round picture beside an address: the photo from the shared photo cache,
// the user's own photo for the active address, else the initials disc.
Avatar {
    id: avatar
    /// The address as given; it also keys the disc colour.
    property string email: ""

    colorKey: email
    photo: source.photo

    PersonPhoto {
        id: source
        email: avatar.email
    }
}
