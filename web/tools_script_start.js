// contract-tools.js runs nothing on the page: it holds the tools' script as the body of
// toolsScript, which returns their factory, so that the page can hand its text to a Worker.
function toolsScript() {
