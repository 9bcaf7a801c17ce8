return createTools;
}
