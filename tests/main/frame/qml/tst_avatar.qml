import QtQuick
import QtTest
import Sovra
import Sovra.People

Item {
    id: page
    width: 400
    height: 200

    Component {
        id: avatarComp
        PersonAvatar { size: 40 }
    }

    TestCase {
        name: "PersonAvatar"
        when: windowShown

        function init() {
            Frame.setOwnPhoto("")
            Frame.setStage("loggedIn", "me@corp.az")
        }

        function test_ownAddressShowsTheProfilePhoto() {
            Frame.setOwnPhoto("#3366cc")
            var own = createTemporaryObject(avatarComp, page, { name: "Me Myself", email: " Me@Corp.AZ" })
            tryVerify(function () { return own.showsPhoto })
            compare(own.colorKey, " Me@Corp.AZ")
            compare(own.width, 40)
            // Signed in as someone else, the same view falls back to the cache (nothing there).
            Frame.setStage("loggedIn", "other@corp.az")
            tryVerify(function () { return !own.showsPhoto })
            compare(own.initials, "MM")
        }

        function test_textWithoutAddressShowsInitials() {
            Frame.setOwnPhoto("#3366cc")
            var avatar = createTemporaryObject(avatarComp, page, { name: "Ali Veli", email: "Ali Veli" })
            wait(50)
            verify(!avatar.showsPhoto)
            compare(avatar.initials, "AV")
        }
    }
}
